// The series section without a window: the filter pass, categories and PIN, following and "NOVO",
// the series panel with its seasons, progress and playlist, and Back.
#include "series_fixture.h"

#include "storage/secure_storage_helper.h"

#include <QJsonDocument>
#include <QSignalSpy>

using namespace SeriesTest;

// Each test slot, apart from the _data ones, builds its own Fixture, calls start() and then
// open(), and drives the browser and panel models directly; no window is created.
class TestSeriesBrowser : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a category id (or the "__following__" marker), a search text, a sort key, the
    // ids expected in shown order, and the empty-state text.
    void filterPass_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::addColumn<QString>("empty");

        // The general empty text; filterPass compares it only on rows that expect no ids.
        const QString none = QStringLiteral("Nenhuma série encontrada");
        QTest::newRow("all, recent first") << QString() << QString() << "recent" << QList<qint64>{14, 12, 16, 13, 15} << none;
        // Plain code-unit order: capitals before "alfa".
        QTest::newRow("all by name") << QString() << QString() << "name" << QList<qint64>{12, 15, 16, 13, 14} << none;
        // Category "20" leaves out series 15, which pinOnlyForProtectedCategories shows alone
        // under category "21".
        QTest::newRow("category") << "20" << QString() << "recent" << QList<qint64>{14, 12, 16, 13} << none;
        // The search ignores case: "MIST" finds only series 12, whose name is "Mistura".
        QTest::newRow("text in any case") << QString() << "MIST" << "recent" << QList<qint64>{12} << none;
        QTest::newRow("no match") << QString() << "xyz" << "recent" << QList<qint64>{} << none;
        // Nothing is followed in this test, so "A Seguir" is empty and shows its own empty text
        // instead of the general one.
        QTest::newRow("following none")
            << "__following__" << QString() << "recent" << QList<qint64>{}
            << QStringLiteral("Ainda não estás a seguir nenhuma série");
    }
    void filterPass()
    {
        QFETCH(QString, category);
        QFETCH(QString, query);
        QFETCH(QString, sort);
        QFETCH(QList<qint64>, expected);
        QFETCH(QString, empty);
        Fixture f;
        QVERIFY(f.start());
        f.open();
        if (!category.isEmpty()) {
            // The marker maps to entry 1, "A Seguir"; any other id is looked up with entryOf,
            // which must find it (>= 0).
            const int entry = category == QLatin1String("__following__") ? 1 : f.entryOf(category);
            QVERIFY(entry >= 0);
            f.browser().entryActivated(entry);
        }
        // The category is chosen first, then the sort, then the search. A change of category
        // clears the query, so searching before it would lose the text.
        f.browser().setSort(sort);
        f.browser()._searchSeries(query);
        QCOMPARE(f.shownIds(), expected);
        // The grid model, the count label and the id list all come from the same filter pass; the
        // "category" row, for example, expects 4 rows and "4 séries".
        QCOMPARE(f.browser().grid()->rowCount(), expected.size());
        QCOMPARE(f.browser().countText(), QString::number(expected.size()) + QStringLiteral(" séries"));
        if (expected.isEmpty())
            QCOMPARE(f.browser().emptyText(), empty);
    }

    void categoryEntriesAndHints()
    {
        Fixture f;
        QVERIFY(f.start());
        f.open();
        const auto &entries = f.browser().categories()->entries();
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries.at(0).name, QStringLiteral("Todos"));
        QCOMPARE(entries.at(0).count, 5);
        QCOMPARE(entries.at(1).name, QStringLiteral("⏰ A Seguir"));
        QCOMPARE(entries.at(2).count, 4);
        QCOMPARE(f.browser().searchHint(), QStringLiteral("Pesquisar séries..."));
        QCOMPARE(f.browser().headerTitle(), QStringLiteral("Séries"));
        // The search is set before the change of category so the test can show that the change
        // clears it.
        f.browser()._searchSeries(QStringLiteral("zeb"));
        f.browser().entryActivated(f.entryOf(QStringLiteral("20")));
        // A change of category empties the search.
        QCOMPARE(f.browser().query(), QString());
        // The hint and the header both take the selected category's name.
        QCOMPARE(f.browser().searchHint(), QStringLiteral("Pesquisar em Drama..."));
        QCOMPARE(f.browser().headerTitle(), QStringLiteral("Drama"));
        // The sort was never set here, so "Recentes" is the label of the default sort; "name"
        // shows as "A-Z".
        QCOMPARE(f.browser().sortLabel(), QStringLiteral("Recentes"));
        f.browser().setSort(QStringLiteral("name"));
        QCOMPARE(f.browser().sortLabel(), QStringLiteral("A-Z"));
    }

    // A protected category asks the PIN; a cancelled dialog changes nothing; "A Seguir" never asks.
    void pinOnlyForProtectedCategories()
    {
        Fixture f;
        QVERIFY(f.start());
        // Parental control is switched on before the section is opened.
        f.parental.setParentalEnabled(true);
        f.open();
        // This generation is kept so the test can show, after the unlock, that the grid was
        // rebuilt.
        const int before = f.browser().gridGeneration();

        // Entry 1 ("A Seguir") is selected at once: no PIN dialog exists, or the one that exists
        // is closed.
        f.browser().entryActivated(1);
        QVERIFY(!f.pin.current() || !f.pin.current()->isOpen());
        QVERIFY(f.browser().followingSelected());

        // Category "21" is protected; its name, "Adultos XXX", appears in the dialog's message.
        f.browser().entryActivated(f.entryOf(QStringLiteral("21")));
        QTRY_VERIFY(f.pin.current() && f.pin.current()->isOpen());
        QCOMPARE(f.pin.current()->title(), QStringLiteral("Categoria protegida"));
        QCOMPARE(f.pin.current()->message(), QStringLiteral("\"Adultos XXX\" está protegida por PIN parental."));
        // Cancelling leaves the selection unchanged, so "A Seguir" stays selected.
        f.pin.current()->cancel();
        QTRY_VERIFY(!f.pin.current() || !f.pin.current()->isOpen());
        QVERIFY(f.browser().followingSelected());

        f.browser().entryActivated(f.entryOf(QStringLiteral("21")));
        QTRY_VERIFY(f.pin.current() && f.pin.current()->isOpen());
        // This PIN is accepted by the fixture's parental service; the grid fills once the dialog
        // has been submitted, so the next check waits for it.
        f.pin.current()->setText(QStringLiteral("8517"));
        f.pin.current()->submit();
        QTRY_COMPARE(f.shownIds(), QList<qint64>{15});
        // The unlock is stored for this category id and for the session only.
        QVERIFY(f.parental.isSessionUnlocked(QStringLiteral("21")));
        QVERIFY(f.browser().gridGeneration() > before);
    }

    // Unfollowing inside "A Seguir" keeps the tile until the next change of category, search or sort;
    // the bookmarks and the entry's count follow at once.
    void unfollowStaysUntilNextFilterPass()
    {
        Fixture f;
        QVERIFY(f.start());
        // Series 12 and 13 are followed and marked seen, so "A Seguir" lists both and its count is
        // 2.
        f.following.toggleFollowing(12);
        f.following.toggleFollowing(13);
        f.following.markAsSeen(12);
        f.following.markAsSeen(13);
        f.open();
        f.browser().entryActivated(1);
        QCOMPARE(f.shownIds(), (QList<qint64>{12, 13}));
        // The spy shows that the unfollowed tile is updated in place with dataChanged, not
        // removed.
        QSignalSpy marks(f.browser().grid(), &QAbstractItemModel::dataChanged);

        // Tile 0 is series 12; clicking follow on it unfollows it.
        f.browser().followClicked(0);
        QCOMPARE(f.shownIds(), (QList<qint64>{12, 13}));
        QVERIFY(!f.browser().grid()->data(f.browser().grid()->index(0), SeriesGridModel::FollowedRole).toBool());
        QVERIFY(marks.count() > 0);
        // The entry count drops from 2 to 1 at once, even though the tile stays.
        QCOMPARE(f.browser().categories()->entries().at(1).count, 1);

        // Setting the sort that is already active still runs a filter pass, and that pass drops
        // series 12.
        f.browser().setSort(QStringLiteral("recent"));
        QCOMPARE(f.shownIds(), QList<qint64>{13});
    }

    // A followed series never seen, or changed after it was last seen, is "NOVO"; opening it removes
    // the badge at once and stores the time.
    void newBadgeUntilOpened()
    {
        Fixture f;
        QVERIFY(f.start());
        // Three cases: 12 is followed but never seen; 13 is seen now; 14 is seen with the clock
        // set four hours back, which is earlier than its last change.
        f.following.toggleFollowing(12); // never seen
        f.following.toggleFollowing(14);
        f.following.toggleFollowing(13);
        f.following.markAsSeen(13); // seen after its last change
        f.clock.set(QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 4 * 3600));
        f.following.markAsSeen(14); // seen before its last change (an hour ago)
        // The clock is set back to now so that later seen times, such as the one tileActivated
        // stores, are current.
        f.clock.set(QDateTime::currentDateTime());
        f.open();
        QCOMPARE(f.browser().newEpisodes().value(12), true);
        QCOMPARE(f.browser().newEpisodes().value(14), true);
        QCOMPARE(f.browser().newEpisodes().value(13), false);
        const auto following = f.browser().categories()->entries().at(1);
        // The badge counts the followed series that are NOVO, here 12 and 14, so 2.
        QCOMPARE(following.badge, 2);

        const int row = f.shownIds().indexOf(12);
        QVERIFY(f.browser().grid()->data(f.browser().grid()->index(row), SeriesGridModel::IsNewRole).toBool());
        // Opening the tile clears its NOVO flag and lowers the badge to 1 before the panel's
        // detail has loaded; the test waits for the load only at the end.
        f.browser().tileActivated(row);
        QVERIFY(!f.browser().grid()->data(f.browser().grid()->index(row), SeriesGridModel::IsNewRole).toBool());
        QCOMPARE(f.browser().categories()->entries().at(1).badge, 1);
        QVERIFY(f.following.getLastSeen(12).has_value());
        QTRY_VERIFY(f.panel().isOpen() && !f.panel().detailLoading());
    }

    // Seasons 1, 2, 10 and "Especiais" are tabbed in text order, and the playlist runs through them so.
    void seasonsAndPlaylistInTextOrder()
    {
        Fixture f;
        QVERIFY(f.start());
        f.open();
        QVERIFY(f.openSeries(12));
        // Season names sort as text, so "10" comes before "2", and "Especiais" comes last because
        // letters sort after digits.
        QCOMPARE(f.panel().seasonTabs(), (QStringList{QStringLiteral("Temporada 1"), QStringLiteral("Temporada 10"),
                                                      QStringLiteral("Temporada 2"), QStringLiteral("Temporada Especiais")}));
        // The first tab, season 1, is selected on opening and has two episodes.
        QCOMPARE(f.panel().episodes()->rowCount(), 2);
        QCOMPARE(f.panel().episodes()->data(f.panel().episodes()->index(1), EpisodeRowModel::TitleRole).toString(),
                 QStringLiteral("Episódio 2"));
        // Durations are shown as hh:mm:ss; 5 seconds gives "00:00:05".
        QCOMPARE(f.panel().episodes()->data(f.panel().episodes()->index(0), EpisodeRowModel::DurationRole).toString(),
                 QStringLiteral("00:00:05"));
        QCOMPARE(f.panel().genre(), QStringLiteral("Drama"));

        // Index 2 is the third tab, which is "Temporada 2" in text order.
        f.panel().selectSeason(2);
        QSignalSpy opened(&f.panel(), &SeriesPanel::episodeOpened);
        f.panel().playRow(0);
        QCOMPARE(opened.count(), 1);
        const auto args = opened.at(0).at(0).value<EpisodePlayerArgs>();
        QStringList ids;
        for (const Episode &e : args.episodes)
            ids << e.id;
        // The playlist joins every season in tab order: T1 (1101, 1102), T10 (1901), T2 (1201),
        // Especiais (1999). Row 0 of T2 is therefore index 3.
        QCOMPARE(ids, (QStringList{"1101", "1102", "1901", "1201", "1999"}));
        QCOMPARE(args.index, 3);
        QCOMPARE(args.label, QStringLiteral("T2 E1"));
        // The history id has the form <series>_<season>_<number>, which gives 12_2_1 here.
        QCOMPARE(args.historyId, QStringLiteral("12_2_1"));
        QCOMPARE(args.seriesName, QStringLiteral("Mistura"));
        // The stream address is the provider base, then "/series/", the account path, and the
        // episode id with ".ts".
        QCOMPARE(args.address, f.provider.baseUrl() + QStringLiteral("/series/tester/s3cret/1201.ts"));
        // Playing a row also pushes a player screen that receives the same arguments.
        QVERIFY(f.playerScreen());
        QCOMPARE(f.playerScreen()->args().index, 3);
    }

    // The watched share of each episode comes from history ids <series>_<season>_<number>; damaged
    // entries, other series and zero durations are left out; above 1 % shows, a share past 1 is 1.
    void progressFromHistory()
    {
        Fixture f;
        QVERIFY(f.start());
        // 50 s watched of 200 s gives a share of 0.25.
        f.history.saveProgress(QStringLiteral("12_1_2"), QStringLiteral("Mistura"), QStringLiteral("T1 E2"), {}, 50, 200,
                               WatchItemType::episode, {});
        // Series 120 begins with "12", so its entry would only match if ids were compared by
        // prefix.
        f.history.saveProgress(QStringLiteral("120_1_1"), QStringLiteral("Outra"), QStringLiteral("T1 E1"), {}, 90, 100,
                               WatchItemType::episode, {});
        // The stored history array is read back so that damaged entries can be added to it
        // directly under the service's key.
        QJsonArray stored = QJsonDocument::fromJson(f.player.helper.safeRead(QString::fromLatin1(WatchHistoryService::kKey))
                                                        .value.value_or(QString())
                                                        .toUtf8())
                                .array();
        // A non-object item and an entry with a text position must both be skipped without losing
        // the valid entries around them.
        stored.append(QStringLiteral("not an entry"));
        stored.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("12_1_1")}, {QStringLiteral("positionSeconds"), QStringLiteral("x")}});
        // A position of 300 s over 100 s gives a share of 3, which is shown capped at 1.0.
        stored.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("12_10_1")}, {QStringLiteral("title"), QStringLiteral("Mistura")},
                                  {QStringLiteral("subtitle"), QStringLiteral("T10 E1")}, {QStringLiteral("imageUrl"), QString()},
                                  {QStringLiteral("positionSeconds"), 300}, {QStringLiteral("durationSeconds"), 100},
                                  {QStringLiteral("type"), QStringLiteral("episode")},
                                  {QStringLiteral("lastWatched"), QDateTime::currentMSecsSinceEpoch()},
                                  {QStringLiteral("streamUrl"), QString()}});
        // The array is written back before open(), so the panel reads it when the series is
        // opened.
        f.player.helper.safeWrite(QString::fromLatin1(WatchHistoryService::kKey),
                              QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)));
        f.open();
        QVERIFY(f.openSeries(12));
        QCOMPARE(f.panel().progress().value(QStringLiteral("12_1_2")), 0.25);
        QVERIFY(!f.panel().progress().contains(QStringLiteral("120_1_1")));
        QCOMPARE(f.panel().progress().value(QStringLiteral("12_10_1")), 1.0);
        auto *rows = f.panel().episodes();
        // Row 0 (T1 E1) has only a damaged entry, so it shows 0.0; row 1 (T1 E2) shows 0.25.
        QCOMPARE(rows->data(rows->index(0), EpisodeRowModel::ProgressRole).toDouble(), 0.0);
        QCOMPARE(rows->data(rows->index(1), EpisodeRowModel::ProgressRole).toDouble(), 0.25);
    }

    // A failed or empty detail opens the panel with its header and no seasons.
    // A panel that sends its seasons as an array of arrays (the first being the specials), as
    // "text/html", with "info": [] and an odd item among the episodes: every episode is listed.
    void arrayOfSeasonsSentAsHtml()
    {
        Fixture f;
        QVERIFY(f.start());
        FakeProvider::Override html;
        // The content type says HTML, but the body is still read as JSON.
        html.contentType = "text/html; charset=UTF-8";
        // The outer array holds three inner arrays. The first holds season "0". The second holds
        // items with no season field, with info [] or null and a text episode_num, and they are
        // listed under Temporada 1. The third holds a season "2" episode followed by a stray
        // false.
        html.body = "{\"info\":[],\"episodes\":[[" + episode("1300", 1, "0", "Bastidores") + "],"
                    "[{\"id\":\"1301\",\"episode_num\":1,\"title\":\"Um\",\"info\":[]},"
                    "{\"id\":\"1302\",\"episode_num\":\"2\",\"title\":\"Dois\",\"info\":null,\"added\":\"0000-00-00\"}],"
                    "[" + episode("1303", 1, "2", "Tres") + ",false]]}";
        f.provider.setOverride(QStringLiteral("get_series_info"), html);
        f.open();
        QVERIFY(f.openSeries(13));
        QCOMPARE(f.panel().seasonTabs(), (QStringList{QStringLiteral("Temporada 0"), QStringLiteral("Temporada 1"),
                                                      QStringLiteral("Temporada 2")}));
        QStringList listed;
        // Each tab is selected in turn and its titles are gathered, so the final order follows the
        // tabs.
        for (int season = 0; season < f.panel().seasonTabs().size(); ++season) {
            f.panel().selectSeason(season);
            auto *rows = f.panel().episodes();
            for (int row = 0; row < rows->rowCount(); ++row)
                listed << rows->data(rows->index(row), EpisodeRowModel::TitleRole).toString();
        }
        QCOMPARE(listed, (QStringList{"Bastidores", "Um", "Dois", "Tres"}));
    }

    void detailWithoutSeasons_data()
    {
        QTest::addColumn<qint64>("series");
        QTest::addColumn<bool>("fail");
        // Series 13 gets a forced server error, and series 16 has a detail with no episodes.
        QTest::newRow("server error") << qint64(13) << true;
        QTest::newRow("no episodes") << qint64(16) << false;
    }
    void detailWithoutSeasons()
    {
        QFETCH(qint64, series);
        QFETCH(bool, fail);
        Fixture f;
        QVERIFY(f.start());
        if (fail)
            f.provider.setOverride(QStringLiteral("get_series_info"), {.status = 500});
        f.open();
        QVERIFY(f.openSeries(series));
        QVERIFY(f.panel().seasonTabs().isEmpty());
        QCOMPARE(f.panel().episodes()->rowCount(), 0);
        // playRow on an empty list pushes nothing, so the navigator stays at depth 1.
        f.panel().playRow(0);
        QCOMPARE(f.navigator.depth(), 1);
    }

    // Back closes the panel first and keeps category, search and sort; a change of category closes it.
    void backClosesThePanel()
    {
        Fixture f;
        QVERIFY(f.start());
        f.open();
        f.browser().entryActivated(f.entryOf(QStringLiteral("20")));
        f.browser().setSort(QStringLiteral("name"));
        f.browser()._searchSeries(QStringLiteral("a"));
        const QList<qint64> before = f.shownIds();
        // With no panel open, the screen itself can be popped. Once a panel is open, canPop is
        // false and Back goes to the panel.
        QVERIFY(f.screen->canPop());
        QVERIFY(f.openSeries(12));
        QVERIFY(!f.screen->canPop());
        // Back closes only the panel; the category, the sort, the search and the shown ids are
        // kept.
        f.screen->handleBack();
        QVERIFY(!f.panel().isOpen());
        QCOMPARE(f.shownIds(), before);
        QCOMPARE(f.browser().sortKey(), QStringLiteral("name"));
        QCOMPARE(f.browser().query(), QStringLiteral("a"));

        QVERIFY(f.openSeries(12));
        f.browser().entryActivated(0);
        QVERIFY(!f.panel().isOpen());
    }

    // Kid mode keeps only children's categories, also inside "A Seguir".
    void kidModeKeepsChildrensSeries()
    {
        FakeCatalogue c = catalogue(QDateTime::currentSecsSinceEpoch());
        // Category "22" ("Infantil") and series 17 in it are added to the default catalogue.
        c.seriesCategories.append(category(QStringLiteral("22"), QStringLiteral("Infantil")));
        c.series.append(series(17, QStringLiteral("Bonecos"), QStringLiteral("22"), QDateTime::currentSecsSinceEpoch()));
        Fixture f(c);
        QVERIFY(f.start());
        f.parental.setKidModeEnabled(true);
        // Series 12 is followed too, so the test shows that kid mode also filters "A Seguir".
        f.following.toggleFollowing(12);
        f.following.toggleFollowing(17);
        f.open();
        // Only the children's category is left in the list.
        QCOMPARE(f.browser().categoryList().size(), 1);
        QCOMPARE(f.shownIds(), QList<qint64>{17});
        f.browser().entryActivated(1);
        QCOMPARE(f.shownIds(), QList<qint64>{17});
    }
};

// A QCoreApplication is enough, because no window or widget is created.
QTEST_GUILESS_MAIN(TestSeriesBrowser)
#include "test_series_browser.moc"
