/*
 * Tests StorageService (credentials, the activation flag, and settings kept under a "setting_"
 * prefix) and SecureStorageHelper (user data keys), which both sit on one AppStorage. The Fixture
 * wraps the temp store's file store in CountingStore. That wrapper counts reads and injects I/O
 * errors, per-key decrypt errors and a failing removeAll, so tests can observe caching, the
 * one-time wipe after a cipher failure, failure reporting and the sign-out paths. Each test checks
 * both the in-memory answer and what temp.file reads back, often after reopen() reloads the file
 * from disk.
 */
#include "support/temp_store.h"

#include "data/favorites_service.h"
#include "data/following_service.h"
#include "data/parental_service.h"
#include "data/player_prefs.h"
#include "data/watch_history_service.h"
#include "log/console.h"
#include "platform/clock.h"
#include "storage/secure_storage_helper.h"
#include "storage/storage_service.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

namespace {
// Counts the reads that reach the real store underneath.
class CountingStore final : public SecureStore
{
public:
    // m_inner is a reference, so the wrapped store must outlive this wrapper; in Fixture it is
    // temp.file, and temp is declared before storage, so it is destroyed after the AppStorage that
    // owns this wrapper.
    explicit CountingStore(SecureStore &inner) : m_inner(inner) {}
    std::optional<QString> read(const QString &key) override
    {
        // Counted before any throw, so failed reads are included in the total that caching tests
        // compare.
        ++reads;
        // failReads is tested first, so it beats a decrypt error. In these tests an "io" error is
        // only reported, while a "decrypt" error makes StorageService wipe the store.
        if (failReads)
            throw StoreError(QStringLiteral("io"), QStringLiteral("device not ready"));
        if (undecryptable.contains(key))
            throw StoreError(QStringLiteral("decrypt"), QStringLiteral("MAC check failed"));
        return m_inner.read(key);
    }
    void write(const QString &key, const QString &value) override
    {
        // The decrypt check comes before failWrites, so a key marked undecryptable always fails as
        // a cipher error, even when writes are also set to fail.
        if (undecryptable.contains(key))
            throw StoreError(QStringLiteral("decrypt"), QStringLiteral("MAC check failed"));
        if (failWrites)
            throw StoreError(QStringLiteral("io"), QStringLiteral("disk full"));
        m_inner.write(key, value);
    }
    // Passes straight through: removes are neither counted nor made to fail.
    void remove(const QString &key) override { m_inner.remove(key); }
    void removeAll() override
    {
        if (failRemoveAll)
            throw StoreError(QStringLiteral("io"), QStringLiteral("read-only"));
        m_inner.removeAll();
        // Cleared only after the inner removeAll returned, so a wipe makes the injected keys
        // readable (as absent) again, while a failed removeAll leaves them marked.
        undecryptable.clear();
    }
    // Every read call that reached this wrapper, including those that threw.
    int reads = 0;
    bool failReads = false;
    // Keys whose reads and writes throw a "decrypt" StoreError until removeAll succeeds.
    QSet<QString> undecryptable;
    bool failWrites = false;
    bool failRemoveAll = false;

private:
    SecureStore &m_inner;
};

// AppStorage owns the CountingStore; counting is a non-owning pointer into it that stays valid
// while storage holds that instance.
struct Fixture
{
    TempStore temp;
    CountingStore *counting = nullptr;
    std::unique_ptr<AppStorage> storage;
    Fixture()
    {
        auto c = std::make_unique<CountingStore>(*temp.file);
        // Taken before the move, since c is empty afterwards.
        counting = c.get();
        storage = std::make_unique<AppStorage>(std::move(c));
    }
    // Seal every value with a key this store does not have, as after a reinstall.
    void corruptEverything()
    {
        // A second store on the same path but with a different key, so the values land on disk yet
        // cannot be opened with the store's own key.
        EncryptedFileStore other(temp.path(), QByteArray(EncryptedFileStore::kKeyBytes, '\x55'), QStringLiteral("file"));
        for (const char *k : {"s_url", "s_usr", "velkaran_favorites", "velkaran_watch_history"})
            other.write(QLatin1String(k), QStringLiteral("v"));
        // Reloads the file so temp.file sees what the other store wrote. The AppStorage is then
        // rebuilt so that nothing read before can be served from memory.
        temp.reopen();
        auto c = std::make_unique<CountingStore>(*temp.file);
        counting = c.get();
        storage = std::make_unique<AppStorage>(std::move(c));
    }
};
} // namespace

class TestStorageService : public QObject
{
    Q_OBJECT

private slots:
    void emptyStoreAndCachedAbsence()
    {
        Fixture f;
        StorageService s(*f.storage);
        const auto creds = s.getCredentials();
        QVERIFY(creds.ok());
        // An empty store is not an error: the map always has exactly these three keys, each with
        // an empty string.
        QCOMPARE(creds.value.keys(), (QList<QString>{"password", "server", "username"}));
        for (const auto &v : creds.value)
            QCOMPARE(v, QString());
        QVERIFY(!s.isActivated().value);
        const int reads = f.counting->reads;
        QCOMPARE(s.readSetting(QStringLiteral("x")).value, std::optional<QString>());
        QCOMPARE(s.readSetting(QStringLiteral("x")).value, std::optional<QString>());
        // Two reads of the same missing setting cost one store read, so the absence itself is
        // cached.
        QCOMPARE(f.counting->reads, reads + 1);
    }

    void credentialsAndSettingsRoundTrip()
    {
        Fixture f;
        {
            StorageService s(*f.storage);
            s.saveCredentials(QStringLiteral("http://srv:8080"), QStringLiteral("ana"), QStringLiteral("pw"));
            s.writeSetting(QStringLiteral("kid_mode"), QStringLiteral("true"));
        }
        // Checked on the raw store after the first service is gone: the setting is saved under its
        // "setting_" prefix, and saving credentials also stored "activated" as "true".
        QCOMPARE(f.temp.file->read(QStringLiteral("setting_kid_mode")), std::optional<QString>(QStringLiteral("true")));
        QCOMPARE(f.temp.file->read(QStringLiteral("activated")), std::optional<QString>(QStringLiteral("true")));
        // A new service over the same AppStorage has to find the sign-in again from the store.
        StorageService fresh(*f.storage);
        QVERIFY(fresh.isActivated().value);
        QCOMPARE(fresh.getCredentials().value.value(QStringLiteral("server")), QStringLiteral("http://srv:8080"));
        QCOMPARE(fresh.warmup(), StoreFailure::none);
        const int reads = f.counting->reads;
        QVERIFY(fresh.getCredentials().ok());
        // After isActivated, getCredentials and warmup, another getCredentials is answered without
        // a single store read.
        QCOMPARE(f.counting->reads, reads);
    }

    void firstCipherFailureWipesEverything()
    {
        Fixture f;
        // Every key now fails decryption, so the first read of a credential hits a cipher error.
        f.corruptEverything();
        StorageService s(*f.storage);
        SecureStorageHelper helper(*f.storage);
        QCOMPARE(s.getCredentials().value.value(QStringLiteral("server")), QString());
        // The error is not passed back: the service wiped the store and answered with empty
        // credentials.
        QVERIFY(s.wipedOnce());
        // The wipe took everything, user data included.
        QCOMPARE(helper.safeRead(QStringLiteral("velkaran_favorites")).value, std::optional<QString>());
        QCOMPARE(f.temp.file->read(QStringLiteral("velkaran_watch_history")), std::optional<QString>());
        // And the store is usable again.
        s.saveCredentials(QStringLiteral("http://b"), QStringLiteral("u"), QStringLiteral("p"));
        // Reloaded from disk, so the check proves the new value was written, not just cached.
        f.temp.reopen();
        QCOMPARE(f.temp.file->read(QStringLiteral("s_url")), std::optional<QString>(QStringLiteral("http://b")));
    }

    void secondCipherFailureInTheSameProcessIsReported()
    {
        Fixture f;
        StorageService s(*f.storage);
        // Only s_url fails, but the wipe it triggers clears the whole store and, through
        // CountingStore::removeAll, the injected set too.
        f.counting->undecryptable = {QStringLiteral("s_url")};
        QCOMPARE(s.getCredentials().value.value(QStringLiteral("server")), QString());
        QVERIFY(s.wipedOnce());
        f.counting->undecryptable = {QStringLiteral("activated")};
        // The wipe happens at most once per service: a later cipher error is reported as failed,
        // and nothing is wiped again.
        QCOMPARE(s.isActivated().failure, StoreFailure::failed);
        // Writes after the wipe only print, and say they failed.
        f.counting->undecryptable = {QStringLiteral("setting_x")};
        QVERIFY(!s.writeSetting(QStringLiteral("x"), QStringLiteral("1")));
        QCOMPARE(s.readSetting(QStringLiteral("x")).failure, StoreFailure::failed);
    }

    // Both accessors hand failures back instead of throwing, and print them once, not once per key.
    void readFailuresAreReportedAndPrintedOnce()
    {
        Fixture f;
        StorageService s(*f.storage);
        SecureStorageHelper helper(*f.storage);
        QStringList lines;
        // Collects every console line for as long as tap lives.
        ConsoleTap tap([&](const QString &l) { lines << l; });
        f.counting->failReads = true;
        QCOMPARE(s.isActivated().failure, StoreFailure::failed);
        QCOMPARE(s.warmup(), StoreFailure::failed);
        QCOMPARE(s.readSetting(QStringLiteral("kid_mode")).failure, StoreFailure::failed);
        for (const char *key : {"velkaran_favorites", "velkaran_following", "parental_pin"})
            QCOMPARE(helper.safeRead(QLatin1String(key)).failure, StoreFailure::failed);
        // I/O errors never cause a wipe; only cipher errors do.
        QVERIFY(!s.wipedOnce());
        // Counts lines containing the prefix: exactly one for each accessor, although
        // StorageService failed three calls and the helper three keys.
        QCOMPARE(lines.filter(QStringLiteral("StorageService: read of")).size(), 1);
        QCOMPARE(lines.filter(QStringLiteral("SecureStorageHelper: read of")).size(), 1);

        // Failures are not remembered: the store answers again and so do the reads.
        f.counting->failReads = false;
        QVERIFY(s.isActivated().ok());
        QVERIFY(helper.safeRead(QStringLiteral("velkaran_favorites")).ok());
    }

    void helperCipherFailureCostsOnlyThatKey()
    {
        TempStore t;
        t.file->write(QStringLiteral("keep"), QStringLiteral("1"));
        // Reads the raw file as JSON; entries sit under a top-level "entries" object keyed by
        // store key.
        QJsonObject root = QJsonDocument::fromJson([&] {
                               QFile f(t.path());
                               f.open(QIODevice::ReadOnly);
                               return f.readAll();
                           }())
                               .object();
        QJsonObject entries = root.value(QStringLiteral("entries")).toObject();
        // Puts a value straight into the file, one the store never sealed, beside the "keep"
        // entry.
        entries.insert(QStringLiteral("velkaran_favorites"), QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"));
        root.insert(QStringLiteral("entries"), entries);
        {
            QFile f(t.path());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QJsonDocument(root).toJson());
        }
        // Reloaded so the store sees the edited file.
        t.reopen();
        SecureStorageHelper helper(*t.storage);
        // The helper answers absent for the broken key, and other keys stay intact, unlike the
        // StorageService wipe.
        QCOMPARE(helper.safeRead(QStringLiteral("velkaran_favorites")).value, std::optional<QString>());
        QCOMPARE(helper.safeRead(QStringLiteral("keep")).value, std::optional<QString>(QStringLiteral("1")));
        t.reopen();
        // After a reload the broken entry is gone from disk too, so the helper removed just that
        // key.
        QCOMPARE(t.file->read(QStringLiteral("velkaran_favorites")), std::optional<QString>());
        QCOMPARE(t.file->read(QStringLiteral("keep")), std::optional<QString>(QStringLiteral("1")));
    }

    // A write the store did not keep says so, and both accessors then return what the store holds,
    // never the value that was lost.
    void failedWriteReadsBackWhatIsStored_data()
    {
        QTest::addColumn<QString>("accessor");
        QTest::addColumn<QString>("before"); // "" = nothing stored
        // Each accessor is run over a stored value and over an absent key.
        QTest::newRow("settings over a value") << "settings" << "40";
        QTest::newRow("settings over nothing") << "settings" << QString();
        QTest::newRow("user data over a value") << "helper" << "[1]";
        QTest::newRow("user data over nothing") << "helper" << QString();
    }
    void failedWriteReadsBackWhatIsStored()
    {
        QFETCH(QString, accessor);
        QFETCH(QString, before);
        TempStore t;
        StorageService s(*t.storage);
        SecureStorageHelper helper(*t.storage);
        const bool settings = accessor == QLatin1String("settings");
        // On disk a setting carries the "setting_" prefix, while helper keys are stored as given.
        const QString key = settings ? QStringLiteral("setting_win_volume") : QStringLiteral("velkaran_favorites");
        const auto write = [&](const QString &v) {
            return settings ? s.writeSetting(QStringLiteral("win_volume"), v) : helper.safeWrite(key, v);
        };
        const auto read = [&] { return settings ? s.readSetting(QStringLiteral("win_volume")) : helper.safeRead(key); };
        // An empty "before" means no first write, and absence is expected throughout.
        const std::optional<QString> expected = before.isEmpty() ? std::nullopt : std::optional<QString>(before);
        if (expected)
            QVERIFY(write(before));
        QCOMPARE(read().value, expected);

        t.failWrites(true);
        QVERIFY(!write(QStringLiteral("changed")));
        // A write that failed must not leave its value in the cache, whether writes are still
        // failing or not.
        QCOMPARE(read().value, expected);
        t.failWrites(false);
        QCOMPARE(read().value, expected);
        t.reopen();
        // The file itself also holds the old state.
        QCOMPARE(t.file->read(key), expected);
    }

    void failedSignInIsReported()
    {
        TempStore t;
        StorageService s(*t.storage);
        t.failWrites(true);
        // The failed save is reported, and nothing of it shows: not activated and no username.
        QVERIFY(!s.saveCredentials(QStringLiteral("http://a"), QStringLiteral("u"), QStringLiteral("p")));
        QVERIFY(!s.isActivated().value);
        QCOMPARE(s.getCredentials().value.value(QStringLiteral("username")), QString());
    }

    // Sign-out on a store that cannot be rewritten removes the store file instead; the next sign-in
    // starts from nothing, in this process and at the next start.
    void signOutRemovesAStoreItCannotEmpty()
    {
        TempStore t;
        StorageService s(*t.storage);
        SecureStorageHelper helper(*t.storage);
        QVERIFY(s.saveCredentials(QStringLiteral("http://a"), QStringLiteral("first"), QStringLiteral("p")));
        QVERIFY(helper.safeWrite(QStringLiteral("velkaran_favorites"), QStringLiteral("[1,2]")));
        QVERIFY(helper.safeWrite(QStringLiteral("parental_pin"), QStringLiteral("4321")));
        t.failWrites(true);
        QStringList lines;
        ConsoleTap tap([&](const QString &l) { lines << l; });
        // clear still reports success, since deleting the file has the same outcome. The console
        // line records that emptying failed.
        QVERIFY(s.clear());
        QVERIFY(!lines.filter(QStringLiteral("StorageService: clear failed")).isEmpty());
        QVERIFY(!QFile::exists(t.path()));
        QVERIFY(!s.isActivated().value);
        // In-memory caches were dropped as well, so no accessor still returns data from the
        // deleted store.
        QCOMPARE(helper.safeRead(QStringLiteral("velkaran_favorites")).value, std::optional<QString>());
        QCOMPARE(helper.safeRead(QStringLiteral("parental_pin")).value, std::optional<QString>());

        t.failWrites(false);
        QVERIFY(s.saveCredentials(QStringLiteral("http://a"), QStringLiteral("second"), QStringLiteral("p")));
        t.reopen();
        QCOMPARE(t.file->read(QStringLiteral("s_usr")), std::optional<QString>(QStringLiteral("second")));
        // The new store holds only the second sign-in; favourites from before did not come back.
        QCOMPARE(t.file->read(QStringLiteral("velkaran_favorites")), std::optional<QString>());
    }

    // A store that can be neither emptied nor removed is reported, and the session stays as it was:
    // nothing may look signed out while the user's data is still there.
    void signOutThatCannotRemoveTheStoreKeepsTheSession()
    {
        TempStore t;
        StorageService s(*t.storage);
        SecureStorageHelper helper(*t.storage);
        QVERIFY(s.saveCredentials(QStringLiteral("http://a"), QStringLiteral("u"), QStringLiteral("p")));
        QVERIFY(helper.safeWrite(QStringLiteral("velkaran_favorites"), QStringLiteral("[1]")));
        // Marks the store file immutable for as long as locked lives, so it can be neither
        // rewritten nor deleted.
        ImmutableFile locked(t.path());
        // QVERIFY2 fails the test, with this message, where the flag cannot be set.
        QVERIFY2(locked.ok(), "the test folder's file system cannot mark a file immutable (FS_IOC_SETFLAGS, needs root)");
        // A failed sign-out is reported with false, and sign-in, file and data all stay as they
        // were.
        QVERIFY(!s.clear());
        QVERIFY(QFile::exists(t.path()));
        QVERIFY(s.isActivated().value);
        QCOMPARE(helper.safeRead(QStringLiteral("velkaran_favorites")).value, std::optional<QString>(QStringLiteral("[1]")));
    }

    // After a sign-out and a new sign-in in the same process, a read-change-write of the user's data
    // must start from the emptied store, not from what an accessor or a service still held in memory.
    void signOutLeavesNothingInMemory_data()
    {
        QTest::addColumn<QString>("data");
        QTest::newRow("favourites") << "favourites";
        QTest::newRow("followed series") << "following";
        QTest::newRow("watch history") << "history";
    }
    void signOutLeavesNothingInMemory()
    {
        QFETCH(QString, data);
        Fixture f;
        StorageService s(*f.storage);
        SecureStorageHelper helper(*f.storage);
        ManualClock clock;
        // Services are built anew for each call, so a stale list could come only from state that
        // outlives them, such as the helper's cache.
        const auto add = [&](qint64 id) {
            if (data == QLatin1String("favourites"))
                FavoritesService(helper).toggleFavorite(id);
            else if (data == QLatin1String("following"))
                FollowingService(helper, clock).toggleFollowing(id);
            else
                WatchHistoryService(helper, clock, [](const QString &) {})
                    .saveProgress(QString::number(id), QStringLiteral("T"), {}, {}, 10, 100, WatchItemType::movie, {});
        };
        const auto idsIn = [&](SecureStorageHelper &store) -> QList<qint64> {
            if (data == QLatin1String("favourites"))
                return FavoritesService(store).getFavorites();
            if (data == QLatin1String("following"))
                return FollowingService(store, clock).getFollowing();
            QList<qint64> ids;
            // History ids are strings; they are turned into numbers so all three kinds compare as
            // one list.
            for (const WatchHistoryItem &item : WatchHistoryService(store, clock, [](const QString &) {}).getHistory())
                ids << item.id.toLongLong();
            return ids;
        };

        s.saveCredentials(QStringLiteral("http://a"), QStringLiteral("first"), QStringLiteral("p"));
        add(1);
        add(2);
        QVERIFY(s.clear());
        QCOMPARE(idsIn(helper), QList<qint64>());

        s.saveCredentials(QStringLiteral("http://a"), QStringLiteral("second"), QStringLiteral("p"));
        add(3);
        // Only 3: the read-change-write began from the emptied store and not from the earlier 1
        // and 2.
        QCOMPARE(idsIn(helper), QList<qint64>{3});
        f.temp.reopen();
        // A new helper over the reloaded file shows that the disk holds the same list.
        SecureStorageHelper nextStart(*f.temp.storage);
        QCOMPARE(idsIn(nextStart), QList<qint64>{3});
    }

    void signOutForgetsWhatServicesRemember()
    {
        Fixture f;
        StorageService s(*f.storage);
        SecureStorageHelper helper(*f.storage);
        // Both services keep state in memory (a session unlock and the decoder flag) that a
        // sign-out must reset.
        ParentalService parental(s, helper, QStringLiteral("8517"));
        DecoderPrefs decoder(helper);
        parental.unlockSession(QStringLiteral("7"));
        decoder.setSoftware(true);
        QVERIFY(parental.isSessionUnlocked(QStringLiteral("7")));
        QVERIFY(s.clear());
        QVERIFY(!parental.isSessionUnlocked(QStringLiteral("7")));
        // clear resets both, without either service being told directly.
        QVERIFY(!decoder.isSoftware());

        // A clear that fails leaves everything as it was.
        s.saveCredentials(QStringLiteral("http://a"), QStringLiteral("u"), QStringLiteral("p"));
        parental.unlockSession(QStringLiteral("7"));
        // removeAll now throws before the inner store is touched, so clear fails with the store
        // unchanged.
        f.counting->failRemoveAll = true;
        QVERIFY(!s.clear());
        QVERIFY(s.isActivated().value);
        // A failed clear resets nothing in memory either: still activated and still unlocked.
        QVERIFY(parental.isSessionUnlocked(QStringLiteral("7")));
    }

    // A rejected line: the sign-in goes, the user's data and settings stay, in memory and on disk.
    void clearSignInKeepsTheUsersData()
    {
        Fixture f;
        StorageService s(*f.storage);
        SecureStorageHelper helper(*f.storage);
        s.saveCredentials(QStringLiteral("http://a"), QStringLiteral("u"), QStringLiteral("p"));
        s.writeSetting(QStringLiteral("kid_mode"), QStringLiteral("true"));
        helper.safeWrite(QStringLiteral("velkaran_favorites"), QStringLiteral("[1]"));
        // Removes only the sign-in keys.
        s.clearSignIn();
        QVERIFY(!s.isActivated().value);
        QCOMPARE(s.getCredentials().value.value(QStringLiteral("server")), QString());
        QCOMPARE(s.readSetting(QStringLiteral("kid_mode")).value, std::optional<QString>(QStringLiteral("true")));
        QCOMPARE(helper.safeRead(QStringLiteral("velkaran_favorites")).value, std::optional<QString>(QStringLiteral("[1]")));
        // Each sign-in key is gone from the file itself, not just hidden by the cache.
        for (const char *key : {"s_url", "s_usr", "s_pwd", "activated"})
            QCOMPARE(f.temp.file->read(QLatin1String(key)), std::optional<QString>());
        QCOMPARE(f.temp.file->read(QStringLiteral("velkaran_favorites")), std::optional<QString>(QStringLiteral("[1]")));
    }
};

// Runs every private slot without a GUI application; the .moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestStorageService)
#include "test_storage_service.moc"
