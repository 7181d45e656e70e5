// The home tab's model over real services: a provider on loopback, the encrypted store in a
// temporary folder, a set clock, and recording openers.
#include "discover_fixture.h"
#include "home_tab.h"

#include <QSignalSpy>

using namespace DiscoverTest;

Q_DECLARE_METATYPE(std::optional<AccountInfo>)

namespace {
constexpr int kLoadMs = 15000;

AccountInfo expiringAt(const QDateTime &when)
{
    AccountInfo a;
    a.auth = true;
    a.status = QStringLiteral("Active");
    a.exp_date = when;
    return a;
}

std::unique_ptr<HomeTab> openTab(Fixture &f)
{
    auto tab = std::make_unique<HomeTab>(f.services());
    HomeTab *t = tab.get();
    if (!QTest::qWaitFor([t] { return !t->loading(); }, kLoadMs))
        return nullptr;
    return tab;
}

// Series 301 followed and last seen ten days ago: its episodes (added two days ago) are new.
void followWithNewEpisode(Fixture &f)
{
    f.following.toggleFollowing(301);
    const qint64 tenDaysAgo = f.clock.now().toSecsSinceEpoch() - 10 * 86400;
    f.helper.safeWrite(QString::fromLatin1(FollowingService::kLastSeenKey), QStringLiteral(R"({"301":%1})").arg(tenDaysAgo));
}
} // namespace

class TestHomeTab : public QObject
{
    Q_OBJECT

private slots:
    void greeting_data()
    {
        QTest::addColumn<QTime>("at");
        QTest::addColumn<QString>("greeting");
        QTest::newRow("05:59") << QTime(5, 59) << "Boa noite";
        QTest::newRow("06:00") << QTime(6, 0) << "Bom dia";
        QTest::newRow("11:59") << QTime(11, 59) << "Bom dia";
        QTest::newRow("12:00") << QTime(12, 0) << "Boa tarde";
        QTest::newRow("18:59") << QTime(18, 59) << "Boa tarde";
        QTest::newRow("19:00") << QTime(19, 0) << "Boa noite";
        QTest::newRow("00:00") << QTime(0, 0) << "Boa noite";
    }
    void greeting()
    {
        QFETCH(QTime, at);
        QFETCH(QString, greeting);
        QCOMPARE(HomeTab::greetingFor(at.hour()), greeting);
    }

    // The tab reads the hour from the clock seam, in local time.
    void greetingFollowsTheClock()
    {
        Fixture f;
        QVERIFY(f.start());
        f.clock.set(QDateTime(QDate::currentDate(), QTime(5, 59)));
        auto tab = openTab(f);
        QVERIFY(tab);
        QCOMPARE(tab->greeting(), QStringLiteral("Boa noite"));
        f.clock.set(QDateTime(QDate::currentDate(), QTime(6, 0)));
        tab->refresh();
        QTRY_COMPARE_WITH_TIMEOUT(tab->greeting(), QStringLiteral("Bom dia"), kLoadMs);
    }

    void banner_data()
    {
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<std::optional<AccountInfo>>("account");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("no account information") << now << std::optional<AccountInfo>() << int(HomeTab::NoBanner) << "";
        QTest::newRow("no expiry date") << now << std::optional<AccountInfo>(AccountInfo{}) << int(HomeTab::NoBanner) << "";
        QTest::newRow("5 days 23 hours") << now << std::optional(expiringAt(now.addSecs((5 * 24 + 23) * 3600)))
                                         << int(HomeTab::ExpiringBanner) << "Faltam 5 dias. Renova agora!";
        QTest::newRow("6 days") << now << std::optional(expiringAt(now.addDays(6))) << int(HomeTab::NoBanner) << "";
        QTest::newRow("10 hours ago counts 0 days") << now << std::optional(expiringAt(now.addSecs(-10 * 3600)))
                                                    << int(HomeTab::ExpiringBanner) << "Faltam 0 dias. Renova agora!";
        QTest::newRow("30 hours ago") << now << std::optional(expiringAt(now.addSecs(-30 * 3600)))
                                      << int(HomeTab::ExpiredBanner) << "Contacta o teu fornecedor para renovar.";
    }
    void banner()
    {
        QFETCH(QDateTime, now);
        QFETCH(std::optional<AccountInfo>, account);
        QFETCH(int, kind);
        QFETCH(QString, text);
        const HomeTab::BannerText b = HomeTab::bannerFor(account, now);
        QCOMPARE(int(b.kind), kind);
        QCOMPARE(b.text, text);
        if (kind == HomeTab::ExpiredBanner)
            QCOMPARE(b.title, QStringLiteral("Subscrição expirada"));
        if (kind == HomeTab::ExpiringBanner)
            QCOMPARE(b.title, QStringLiteral("Subscrição expira em breve"));
    }

    // The rows a user sees from a provider: the account call failing takes only the banner away;
    // damaged history takes only its row away.
    void rowsFromTheProvider_data()
    {
        QTest::addColumn<int>("expiresInDays");
        QTest::addColumn<bool>("accountFails");
        QTest::addColumn<QString>("storedHistory");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("banner");
        const QList<int> all{HomeTab::ContinueWatching, HomeTab::NewMovies, HomeTab::UpdatedSeries};
        const QList<int> noHistory{HomeTab::NewMovies, HomeTab::UpdatedSeries};
        QTest::newRow("history and a month left") << 30 << false << "" << all << int(HomeTab::NoBanner);
        QTest::newRow("two days left") << 2 << false << "" << all << int(HomeTab::ExpiringBanner);
        QTest::newRow("account call fails") << 2 << true << "" << all << int(HomeTab::NoBanner);
        QTest::newRow("history not JSON") << 30 << false << "{broken" << noHistory << int(HomeTab::NoBanner);
        QTest::newRow("history of wrong items") << 30 << false << R"([{"id":"5","positionSeconds":"half"},"x",7])" << noHistory << int(HomeTab::NoBanner);
    }
    void rowsFromTheProvider()
    {
        QFETCH(int, expiresInDays);
        QFETCH(bool, accountFails);
        QFETCH(QString, storedHistory);
        QFETCH(QList<int>, rows);
        QFETCH(int, banner);
        FakeCatalogue catalogue = FakeCatalogue::fixture();
        catalogue.expiresInDays = expiresInDays;
        Fixture f(catalogue);
        QVERIFY(f.start());
        if (accountFails)
            f.provider.setOverride(QString(), {.status = 500});
        if (storedHistory.isEmpty())
            f.seedHistory(QStringLiteral("201"), QStringLiteral("Missão Final"), 600, 1200);
        else
            f.helper.safeWrite(QString::fromLatin1(WatchHistoryService::kKey), storedHistory);
        auto tab = openTab(f);
        QVERIFY(tab);
        QCOMPARE(tab->rows(), rows);
        QCOMPARE(tab->banner(), banner);
        // Newest first, "NOVO" only on what was added less than a week ago.
        QCOMPARE(tab->movieTiles()->tiles().first().title, QStringLiteral("Estreia"));
        QCOMPARE(tab->movieTiles()->tiles().first().badge, QStringLiteral("NOVO"));
        QCOMPARE(tab->movieTiles()->tiles().last().badge, QString());
        QVERIFY(tab->moviesHaveNew());
        if (rows.contains(HomeTab::ContinueWatching))
            QCOMPARE(tab->historyTiles()->tiles().first().progress, 0.5);
    }

    // "Limpar" takes the row away at once and for good: the store is emptied and a reload keeps it gone.
    void clearHistoryForGood()
    {
        Fixture f;
        QVERIFY(f.start());
        f.seedHistory(QStringLiteral("201"), QStringLiteral("Missão Final"), 600, 1200);
        auto tab = openTab(f);
        QVERIFY(tab);
        QVERIFY(tab->rows().contains(HomeTab::ContinueWatching));
        tab->clearHistory();
        QVERIFY(!tab->rows().contains(HomeTab::ContinueWatching));
        QCOMPARE(tab->historyTiles()->count(), 0);
        QVERIFY(WatchHistoryService(f.helper, f.clock).getHistory().isEmpty());
        tab->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!tab->loading(), kLoadMs);
        QVERIFY(!tab->rows().contains(HomeTab::ContinueWatching));
    }

    // Arrow Up goes to the first tile of the row above; without one the tab leaves the key alone.
    void arrowUp()
    {
        Fixture f;
        QVERIFY(f.start());
        auto tab = openTab(f);
        QVERIFY(tab);
        QCOMPARE(tab->rows(), (QList<int>{HomeTab::NewMovies, HomeTab::UpdatedSeries}));
        QSignalSpy moved(tab.get(), &HomeTab::focusRowRequested);
        QVERIFY(!tab->tileKey(HomeTab::NewMovies, Qt::Key_Up));
        QVERIFY(!tab->tileKey(HomeTab::UpdatedSeries, Qt::Key_Down));
        QVERIFY(!tab->tileKey(HomeTab::UpdatedSeries, Qt::Key_Up, 0, true)); // key release
        QVERIFY(moved.isEmpty());
        QVERIFY(tab->tileKey(HomeTab::UpdatedSeries, Qt::Key_Up));
        QCOMPARE(moved.takeFirst().at(0).toInt(), int(HomeTab::NewMovies));

        // With history and a new episode, the rows above are those.
        f.seedHistory(QStringLiteral("201"), QStringLiteral("Missão Final"), 600, 1200);
        followWithNewEpisode(f);
        f.newEpisodes.clearCache(); // the empty answer of the first load is otherwise kept five minutes
        tab->refresh();
        QTRY_COMPARE_WITH_TIMEOUT(tab->rows().size(), 4, kLoadMs);
        QVERIFY(tab->tileKey(HomeTab::NewMovies, Qt::Key_Up));
        QCOMPARE(moved.takeFirst().at(0).toInt(), int(HomeTab::Following));
        QVERIFY(tab->tileKey(HomeTab::Following, Qt::Key_Up));
        QCOMPARE(moved.takeFirst().at(0).toInt(), int(HomeTab::ContinueWatching));
        QVERIFY(!tab->tileKey(HomeTab::ContinueWatching, Qt::Key_Up));

        // F5 on any tile reloads, as the refresh gesture does.
        QVERIFY(tab->tileKey(HomeTab::NewMovies, Qt::Key_F5));
        QVERIFY(tab->loading());
        QTRY_VERIFY_WITH_TIMEOUT(!tab->loading(), kLoadMs);
    }

    // What each tile opens, and what returning from it reloads: a history item and a new episode
    // reload the tab; only the new episode computes the new episodes afresh (within five minutes);
    // movies and series reload nothing.
    void tileActionsAndReturns()
    {
        Fixture f;
        QVERIFY(f.start());
        f.seedHistory(QStringLiteral("201"), QStringLiteral("Missão Final"), 600, 1200);
        followWithNewEpisode(f);
        auto tab = openTab(f);
        QVERIFY(tab);
        QCOMPARE(tab->newEpisodeTiles()->tiles().first().badge, QStringLiteral("Ep. novo T01EP01"));
        const int detailRequests = f.provider.requestCount(QStringLiteral("get_series_info"));
        const int movieRequests = f.provider.requestCount(QStringLiteral("get_vod_streams"));
        QVERIFY(detailRequests > 0);

        tab->activate(HomeTab::NewMovies, 0);
        tab->activate(HomeTab::UpdatedSeries, 0);
        tab->activate(HomeTab::ContinueWatching, 0);
        QCOMPARE(f.opened.whats(), (QStringList{QStringLiteral("movie 204"), QStringLiteral("series 301"),
                                                QStringLiteral("player Missão Final |  @600")}));
        QCOMPARE(f.opened.calls.at(0).address, f.provider.line().server + QStringLiteral("/movie/tester/s3cret/204.mp4"));
        QVERIFY(!f.opened.calls.at(0).closed && !f.opened.calls.at(1).closed);

        // Back from the player: a reload, with the new episodes from the five-minute cache.
        QSignalSpy loading(tab.get(), &HomeTab::loadingChanged);
        f.opened.calls.at(2).closed();
        QTRY_VERIFY_WITH_TIMEOUT(loading.size() >= 2 && !tab->loading(), kLoadMs);
        QCOMPARE(f.provider.requestCount(QStringLiteral("get_series_info")), detailRequests);

        // A new-episode tile marks the series seen, opens its episode, and on return computes afresh.
        const qint64 before = f.following.getLastSeen(301).value_or(0);
        f.clock.advanceMs(60 * 1000);
        tab->activate(HomeTab::Following, 0);
        QVERIFY(f.following.getLastSeen(301).value_or(0) > before);
        QCOMPARE(f.opened.whats().last(), QStringLiteral("series 301 episode 30101"));
        loading.clear();
        f.opened.calls.last().closed();
        QTRY_VERIFY_WITH_TIMEOUT(loading.size() >= 2 && !tab->loading(), kLoadMs);
        QVERIFY(f.provider.requestCount(QStringLiteral("get_series_info")) > detailRequests);
        // The catalogue lists come from the API cache on every reload.
        QCOMPARE(f.provider.requestCount(QStringLiteral("get_vod_streams")), movieRequests);
        // Seen just now: nothing new any more.
        QVERIFY(!tab->rows().contains(HomeTab::Following));
    }

    // A return reloads the tab (the account is asked again); after the tab went away it reloads
    // nothing and does not crash. A request made after the return is seen alone.
    void returnAfterTheTabWentAway()
    {
        Fixture f;
        QVERIFY(f.start());
        f.seedHistory(QStringLiteral("201"), QStringLiteral("Missão Final"), 600, 1200);
        auto tab = openTab(f);
        QVERIFY(tab);
        const QString account; // the account answer has no action
        tab->activate(HomeTab::ContinueWatching, 0);
        int before = f.provider.requestCount(account);
        f.opened.calls.first().closed();
        QTRY_COMPARE(f.provider.requestCount(account), before + 1);
        QTRY_VERIFY(!tab->loading());

        tab->activate(HomeTab::ContinueWatching, 0);
        tab.reset();
        before = f.provider.requestCount(account);
        f.opened.calls.last().closed();
        [[maybe_unused]] auto probe = f.xtream.getAccountInfo();
        QTRY_COMPARE(f.provider.requestCount(account), before + 1);
        QTest::qWait(0);
        QCOMPARE(f.provider.requestCount(account), before + 1);
    }
};

QTEST_GUILESS_MAIN(TestHomeTab)
#include "test_home_tab.moc"
