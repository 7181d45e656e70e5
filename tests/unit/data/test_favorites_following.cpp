/*
 * Tests for favourites and followed-series storage, driven through DataFixture so each case puts
 * raw text into the encrypted file, restarts to empty the cache and then reads through the
 * services. FavoritesService and FollowingService are built on the same SecureStorageHelper, and
 * FollowingService also takes the fixture's manual clock for last-seen times. The FlakyStore
 * switches make reads fail, so the tests can check that a failed read never turns into an
 * overwrite of the stored list or map.
 */
#include "data_fixture.h"

#include "data/favorites_service.h"
#include "data/following_service.h"

#include <QTest>

namespace {
const QString kFavorites = QString::fromLatin1(FavoritesService::kKey);
const QString kOrder = QString::fromLatin1(FavoritesService::kOrderKey);
const QString kFollowing = QString::fromLatin1(FollowingService::kKey);
const QString kLastSeen = QString::fromLatin1(FollowingService::kLastSeenKey);
using Ids = QList<qint64>;
} // namespace

class TestFavoritesFollowing : public QObject
{
    Q_OBJECT

private slots:
    // The id-list rule shared by favourites and followed series.
    void idLists_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<Ids>("ids");
        // Numbers and numeric text both decode: "7" gives 7 and 9 gives 9, but "x" becomes 0 and
        // keeps its place instead of being dropped.
        QTest::newRow("7 / 9 / x") << R"(["7", 9, "x"])" << Ids{7, 9, 0};
        // Every non-integer element (fraction, bool, null, array, object) decodes as 0, while the
        // text "-4" still gives -4.
        QTest::newRow("fraction, bool, null, nested") << R"([1.5, true, null, [3], {"a":1}, "-4"])"
                                                      << Ids{0, 0, 0, 0, 0, -4};
        // Text holding a fraction is not an integer string, so "12.0" gives 0 rather than 12.
        QTest::newRow("text with fraction") << R"(["12.0"])" << Ids{0};
        // From here on, any stored value that is not a JSON array reads as an empty list.
        QTest::newRow("not JSON") << "[1," << Ids{};
        QTest::newRow("object") << R"({"1":2})" << Ids{};
        QTest::newRow("number") << "5" << Ids{};
        QTest::newRow("text") << R"("5")" << Ids{};
        QTest::newRow("empty array") << "[]" << Ids{};
    }
    void idLists()
    {
        QFETCH(QString, stored);
        QFETCH(Ids, ids);
        DataFixture f;
        // Favourites go straight into the file, and storeRaw then writes the following key and
        // restarts, so both values are read fresh from disk.
        f.temp.file->write(kFavorites, stored);
        f.storeRaw(kFollowing, stored);
        FavoritesService favorites(*f.helper);
        FollowingService following(*f.helper, f.clock);
        QCOMPARE(favorites.getFavorites(), ids);
        QCOMPARE(following.getFollowing(), ids);

        // Toggling over any of these writes a clean list and never raises.
        favorites.toggleFavorite(42);
        following.toggleFollowing(42);
        // The toggled id is appended after the decoded entries, and entries that decoded as 0 are
        // written back as 0.
        QCOMPARE(favorites.getFavorites(), ids + Ids{42});
        QCOMPARE(following.getFollowing(), ids + Ids{42});
    }

    void toggleTwice()
    {
        DataFixture f;
        FavoritesService favorites(*f.helper);
        FollowingService following(*f.helper, f.clock);
        QVERIFY(favorites.getFavorites().isEmpty());
        // Toggling an absent id appends it, so after this loop both lists are [5,8,13].
        for (qint64 id : {5, 8, 13}) {
            favorites.toggleFavorite(id);
            following.toggleFollowing(id);
        }
        favorites.toggleFavorite(8);
        favorites.toggleFavorite(8);
        following.toggleFollowing(5);
        following.toggleFollowing(5);
        // Toggling 8 twice removes it and then appends it again, moving it to the end: [5,8,13]
        // becomes [5,13] and then [5,13,8].
        QCOMPARE(favorites.getFavorites(), (Ids{5, 13, 8}));
        QCOMPARE(following.getFollowing(), (Ids{8, 13, 5}));
        // The file holds compact JSON with plain numbers, not the quoted forms the decoder also
        // accepts.
        QCOMPARE(f.raw(kFavorites), QStringLiteral("[5,13,8]"));
        QCOMPARE(f.raw(kFollowing), QStringLiteral("[8,13,5]"));

        // Only the first occurrence goes.
        f.storeRaw(kFavorites, QStringLiteral("[3,4,3]"));
        FavoritesService again(*f.helper);
        // [3,4,3] with 3 toggled removes only the first 3 and leaves [4,3].
        again.toggleFavorite(3);
        QCOMPARE(again.getFavorites(), (Ids{4, 3}));
    }

    void toggleOverUnreadableStoreKeepsList()
    {
        DataFixture f;
        f.storeRaw(kFavorites, QStringLiteral("[1,2,3]"));
        // The switch is set after storeRaw because storeRaw restarts and replaces the store that
        // flaky points to.
        f.flaky->failReads = true;
        FavoritesService favorites(*f.helper);
        QVERIFY(favorites.getFavorites().isEmpty());
        favorites.toggleFavorite(9);
        f.flaky->failReads = false;
        // The failed read gave an empty list, yet toggling 9 did not write [9] over the stored
        // [1,2,3].
        QCOMPARE(f.raw(kFavorites), QStringLiteral("[1,2,3]"));
    }

    void orderedFavorites_data()
    {
        QTest::addColumn<QString>("favorites");
        QTest::addColumn<QString>("order");
        QTest::addColumn<Ids>("expected");
        // A null QString marks the order key as absent, so the favourites come back in stored
        // order.
        QTest::newRow("no order stored") << "[1,2,3]" << QString() << Ids{1, 2, 3};
        QTest::newRow("order applied") << "[1,2,3]" << "[3,1,2]" << Ids{3, 1, 2};
        // Ids missing from the saved order follow it in favourites order: 4 and 5 come after
        // 3,1,2.
        QTest::newRow("added since go last, in order added") << "[1,2,3,4,5]" << "[3,1,2]" << Ids{3, 1, 2, 4, 5};
        QTest::newRow("removed since are skipped") << "[1,3]" << "[3,2,1]" << Ids{3, 1};
        // An order that cannot be parsed is ignored, not treated as an empty order.
        QTest::newRow("unreadable order") << "[1,2]" << "{" << Ids{1, 2};
        QTest::newRow("no favourites") << "[]" << "[3,1]" << Ids{};
        // Favourites [1,2,1] with order [1,1,1,2] give [1,1,2]: each stored occurrence is placed
        // once, and extra copies in the order add nothing.
        QTest::newRow("duplicates neither lost nor multiplied") << "[1,2,1]" << "[1,1,1,2]" << Ids{1, 1, 2};
    }
    void orderedFavorites()
    {
        QFETCH(QString, favorites);
        QFETCH(QString, order);
        QFETCH(Ids, expected);
        DataFixture f;
        f.temp.file->write(kFavorites, favorites);
        // An empty row value still writes the key; only a null one leaves it out.
        if (!order.isNull())
            f.temp.file->write(kOrder, order);
        // Both keys were written straight to the file, so the restart keeps a cache from hiding
        // them.
        f.restart();
        FavoritesService service(*f.helper);
        QCOMPARE(service.getOrderedFavorites(), expected);
    }

    void saveOrderThenToggle()
    {
        DataFixture f;
        FavoritesService favorites(*f.helper);
        for (qint64 id : {10, 20, 30})
            favorites.toggleFavorite(id);
        favorites.saveFavoritesOrder({30, 10, 20});
        QCOMPARE(f.raw(kOrder), QStringLiteral("[30,10,20]"));
        // Adding 40 and removing 10 after saving the order: 10 is skipped, 40 is appended, giving
        // [30,20,40].
        favorites.toggleFavorite(40);
        favorites.toggleFavorite(10);
        QCOMPARE(favorites.getFavorites(), (Ids{20, 30, 40})); // unchanged meaning: order added
        QCOMPARE(favorites.getOrderedFavorites(), (Ids{30, 20, 40}));
    }

    void lastSeen_data()
    {
        QTest::addColumn<QString>("stored"); // null: key absent
        QTest::addColumn<QVariant>("lastSeen"); // invalid: none
        QTest::addColumn<bool>("hasNew"); // against last_modified 1000
        QTest::addColumn<bool>("markWrites");

        // A missing key or a missing entry for series 1 counts as new, and marking writes a fresh
        // map.
        QTest::newRow("absent") << QString() << QVariant() << true << true;
        QTest::newRow("no entry") << R"({"9":5})" << QVariant() << true << true;
        QTest::newRow("older") << R"({"1":999})" << QVariant(999LL) << true << true;
        QTest::newRow("equal") << R"({"1":1000})" << QVariant(1000LL) << false << true;
        QTest::newRow("newer") << R"({"1":2000})" << QVariant(2000LL) << false << true;
        // The text "999" reads back as 999, yet hasNewEpisodes still reports false for it.
        QTest::newRow("text number") << R"({"1":"999"})" << QVariant(999LL) << false << true;
        QTest::newRow("text not a number") << R"({"1":"soon"})" << QVariant() << false << true;
        QTest::newRow("fraction") << R"({"1":999.5})" << QVariant() << false << true;
        QTest::newRow("null entry") << R"({"1":null})" << QVariant() << false << true;
        // When the whole value is not a JSON object, markAsSeen leaves the stored text untouched.
        QTest::newRow("array") << "[1,2]" << QVariant() << false << false;
        QTest::newRow("not JSON") << "{1:" << QVariant() << false << false;
        QTest::newRow("number") << "7" << QVariant() << false << false;
    }
    void lastSeen()
    {
        QFETCH(QString, stored);
        QFETCH(QVariant, lastSeen);
        QFETCH(bool, hasNew);
        QFETCH(bool, markWrites);

        DataFixture f;
        if (!stored.isNull())
            f.storeRaw(kLastSeen, stored);
        FollowingService service(*f.helper, f.clock);
        const std::optional<qint64> got = service.getLastSeen(1);
        QCOMPARE(got.has_value(), lastSeen.isValid());
        if (got)
            QCOMPARE(*got, lastSeen.toLongLong());
        QCOMPARE(service.hasNewEpisodes(1, 1000), hasNew);
        // The map entry for series 1 must agree with hasNewEpisodes for the same last_modified.
        const QMap<qint64, bool> map = service.getNewEpisodesMap({{1, 1000}, {2, 0}});
        QCOMPARE(map.value(1), hasNew);

        service.markAsSeen(1);
        // The restart makes the check read what markAsSeen put in the file, not a cached value.
        f.restart();
        FollowingService after(*f.helper, f.clock);
        if (markWrites) {
            // The clock's 1'700'000'000'123 ms is stored as whole seconds, 1'700'000'000, so the
            // 123 ms are dropped.
            QCOMPARE(after.getLastSeen(1), std::optional<qint64>(1'700'000'000)); // whole seconds
            // Equal to the mark is not new, while one second later is.
            QVERIFY(!after.hasNewEpisodes(1, 1'700'000'000));
            QVERIFY(after.hasNewEpisodes(1, 1'700'000'001));
            // Marking series 1 keeps the entry already stored for series 9.
            if (stored == QLatin1String(R"({"9":5})"))
                QCOMPARE(after.getLastSeen(9), std::optional<qint64>(5));
        } else {
            QCOMPARE(f.raw(kLastSeen), std::optional<QString>(stored));
        }
    }

    void storeReadFailure()
    {
        DataFixture f;
        f.storeRaw(kLastSeen, QStringLiteral(R"({"1":5})"));
        f.flaky->failReads = true;
        FollowingService service(*f.helper, f.clock);
        // With reads failing, the service reports no last-seen time and no new episodes instead of
        // raising.
        QVERIFY(!service.getLastSeen(1));
        QVERIFY(!service.hasNewEpisodes(1, 1000));
        service.markAsSeen(1);
        service.toggleFollowing(3);
        f.flaky->failReads = false;
        // Neither markAsSeen nor toggleFollowing wrote while reads failed: the map is unchanged
        // and the following key was never created.
        QCOMPARE(f.raw(kLastSeen), QStringLiteral(R"({"1":5})"));
        QVERIFY(!f.raw(kFollowing));
    }
};

QTEST_GUILESS_MAIN(TestFavoritesFollowing)
#include "test_favorites_following.moc"
