/*
 * Tests for FollowingNewEpisodesService: the badge text, the pure selection in pickNewEpisodes,
 * and the cached, shared asynchronous getFollowingWithNewEpisodes. ScriptedNewEpisodes replaces
 * compute() with a short sleep and a run counter, so overlapping callers, cache lifetime, clearing
 * and failures show up as run numbers. One end-to-end case serves a JSON catalogue from
 * FakeProvider on loopback and counts its requests. Services wires XtreamService, FollowingService
 * and WatchHistoryService onto one DataFixture and its manual clock, so stored settings and time
 * are shared by all of them.
 */
#include "data_fixture.h"

#include "api/xtream_service.h"
#include "data/following_new_episodes_service.h"
#include "data/following_service.h"
#include "data/watch_history_service.h"
#include "storage/storage_service.h"
#include "support/fake_provider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QTest>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <stdexcept>
#include <utility>

using namespace std::chrono_literals;

namespace {
// The id is "season-number", so episode("2", 1, t) has id "2-1", the form the assertions compare
// against.
Episode episode(const QString &season, qint64 number, qint64 added)
{
    Episode e;
    e.id = season + QLatin1Char('-') + QString::number(number);
    e.season = season;
    e.episode_num = number;
    e.added = added;
    return e;
}

// last_modified is what pickNewEpisodes sorts its results by, and the name only fills the field.
SeriesStream series(qint64 id, qint64 lastModified)
{
    SeriesStream s;
    s.series_id = id;
    s.last_modified = lastModified;
    s.name = QStringLiteral("Série ") + QString::number(id);
    return s;
}

// Seasons keep the order given, which matters because the first episode met wins a tie.
SeriesDetail detail(QList<std::pair<QString, QList<Episode>>> seasons)
{
    SeriesDetail d;
    d.episodes = std::move(seasons);
    return d;
}

// The cache and the sharing between callers, around a computation the test controls.
class ScriptedNewEpisodes : public FollowingNewEpisodesService
{
public:
    using FollowingNewEpisodesService::FollowingNewEpisodesService;
    // Raised at the start of each run, and the run number becomes the series id of the single
    // result, so a test can tell which run produced a list.
    int computations = 0;
    // Consumed through std::exchange, so only the next run fails and later runs succeed.
    bool failNext = false;

protected:
    QCoro::Task<QList<FollowingNewEpisode>> compute() override
    {
        const int run = ++computations;
        const bool fail = std::exchange(failNext, false);
        // The sleep keeps the run pending, so a second caller arrives while the first is still in
        // flight.
        co_await QCoro::sleepFor(30ms);
        if (fail)
            throw std::runtime_error("catalogue exploded");
        FollowingNewEpisode found;
        found.series = series(run, 0);
        co_return QList<FollowingNewEpisode>{found};
    }
};

// The id is number*100 + season, so season "2", episode 1 gives "102".
QJsonObject episodeJson(const QString &season, int number, qint64 added)
{
    // Numbers as text, as many panels send them.
    return QJsonObject{{"id", QString::number(number * 100 + season.toInt())},
                       {"episode_num", QString::number(number)},
                       {"title", QStringLiteral("Episódio %1").arg(number)},
                       {"container_extension", "mkv"},
                       {"season", season},
                       {"added", QString::number(added)},
                       {"info", QJsonObject{}}};
}

QByteArray bytesOf(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// last_modified is sent as text and series_id as a number, so both forms are covered.
QJsonObject seriesJson(qint64 id, qint64 lastModified)
{
    return QJsonObject{{"series_id", id},
                       {"name", QStringLiteral("Série %1").arg(id)},
                       {"cover", ""},
                       {"last_modified", QString::number(lastModified)},
                       {"category_id", "20"}};
}

// Members are built in declaration order, so the fixture exists before the services that hold
// references into it; the history callback ignores its argument.
struct Services
{
    DataFixture f;
    StorageService settings{*f.storage};
    XtreamService xtream{settings, f.clock};
    FollowingService following{*f.helper, f.clock};
    WatchHistoryService history{*f.helper, f.clock, [](const QString &) {}};
};
} // namespace

class TestFollowingNewEpisodes : public QObject
{
    Q_OBJECT

private slots:
    void badge_data()
    {
        QTest::addColumn<QString>("season");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("badge");
        // The badge pads the season to two characters and the episode number to at least two
        // digits: 1 and 5 give T01EP05.
        QTest::newRow("1/5") << "1" << qint64(5) << "Ep. novo T01EP05";
        QTest::newRow("12/130") << "12" << qint64(130) << "Ep. novo T12EP130";
        // A season of two or more characters, numeric or not, stays as is, while the one-character
        // "S" gets the leading zero.
        QTest::newRow("S1 not a number") << "S1" << qint64(3) << "Ep. novo TS1EP03";
        QTest::newRow("S padded") << "S" << qint64(10) << "Ep. novo T0SEP10";
        // A season that already has a leading zero is kept, and episode 0 becomes 00.
        QTest::newRow("leading zero") << "02" << qint64(0) << "Ep. novo T02EP00";
    }
    void badge()
    {
        QFETCH(QString, season);
        QFETCH(qint64, number);
        QFETCH(QString, badge);
        QCOMPARE(FollowingNewEpisodesService::formatBadge(episode(season, number, 0)), badge);
    }

    void earliestUnwatchedAfterLastSeen()
    {
        const QList<SeriesStream> kept{series(12, 500)};
        const QList<SeriesDetail> details{
            detail({{"1", {episode("1", 1, 90), episode("1", 2, 100), episode("1", 3, 300)}},
                    {"2", {episode("2", 1, 200)}}})};
        // Season 1 has episodes added at 90, 100 and 300, and season 2 one at 200; with last seen
        // 100 the candidates are 300 and 200, and the earliest added, 200, wins even though its
        // season comes later.
        const auto lastSeen = [](qint64) { return qint64(100); }; // equal to 100 is not new

        auto found = FollowingNewEpisodesService::pickNewEpisodes(kept, details, {}, lastSeen);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().episode.id, QStringLiteral("2-1"));
        QCOMPARE(found.first().series.series_id, 12);
        QCOMPARE(found.first().badge, QStringLiteral("Ep. novo T02EP01"));

        // At least 80 % watched (by its history id): the next one counts.
        found = FollowingNewEpisodesService::pickNewEpisodes(kept, details, {QStringLiteral("12_2_1")}, lastSeen);
        QCOMPARE(found.first().episode.id, QStringLiteral("1-3"));

        found = FollowingNewEpisodesService::pickNewEpisodes(
            kept, details, {QStringLiteral("12_2_1"), QStringLiteral("12_1_3")}, lastSeen);
        // With both candidates watched, the series reports nothing.
        QVERIFY(found.isEmpty());
    }

    void tiesOrderAndLastSeenCalls()
    {
        const QList<SeriesStream> kept{series(1, 10), series(2, 30), series(3, 20), series(4, 40)};
        const QList<SeriesDetail> details{
            detail({{"2", {episode("2", 7, 50)}}, {"1", {episode("1", 1, 50)}}}), // first met wins
            detail({{"1", {episode("1", 1, 60)}}}),
            detail({{"1", {episode("1", 4, 70)}}}),
            SeriesDetail::empty()};
        QList<qint64> asked;
        // Every last-seen value is 0, so every episode counts as new.
        const auto found = FollowingNewEpisodesService::pickNewEpisodes(kept, details, {}, [&](qint64 id) {
            asked.append(id);
            return qint64(0);
        });
        // The callback is asked once per kept series, in the order of kept.
        QCOMPARE(asked, (QList<qint64>{1, 2, 3, 4}));
        QCOMPARE(found.size(), 3);
        // Results are sorted by last_modified, highest first: 2 (30), 3 (20), 1 (10); series 4 has
        // an empty detail and reports nothing.
        QCOMPARE(found.at(0).series.series_id, 2); // last_modified 30
        QCOMPARE(found.at(1).series.series_id, 3);
        QCOMPARE(found.at(2).series.series_id, 1);
        // Series 1 has two episodes both added at 50, and "2-7" wins because its season is listed
        // first.
        QCOMPARE(found.at(2).episode.id, QStringLiteral("2-7"));
    }

    void callersShareOneComputationAndTheCache()
    {
        Services s;
        ScriptedNewEpisodes service(s.xtream, s.following, s.history, s.f.clock);

        // Both calls start before either is awaited, so they share one run.
        auto first = service.getFollowingWithNewEpisodes();
        auto second = service.getFollowingWithNewEpisodes();
        const auto a = QCoro::waitFor(std::move(first)).episodes;
        const auto b = QCoro::waitFor(std::move(second)).episodes;
        QCOMPARE(service.computations, 1);
        QCOMPARE(a.first().series.series_id, 1);
        QCOMPARE(b.value(0).series.series_id, 1);

        // Four minutes on, the cached list is still fresh and no run starts.
        s.f.clock.advanceMs(4 * 60 * 1000);
        for (int i = 0; i < 2; ++i) // the cached list stays whole after being handed out
            QCOMPARE(QCoro::waitFor(service.getFollowingWithNewEpisodes()).episodes.value(0).series.series_id, 1);
        QCOMPARE(service.computations, 1);

        // 4*60000 + 60001 = 300001 ms since the first result, just over five minutes, so run 2
        // starts.
        s.f.clock.advanceMs(60 * 1000 + 1); // 5 minutes after the first result: stale
        QCOMPARE(QCoro::waitFor(service.getFollowingWithNewEpisodes()).episodes.first().series.series_id, 2);
        QCOMPARE(service.computations, 2);

        // clearCache forces a new run even though run 2's list is fresh.
        service.clearCache();
        QCOMPARE(QCoro::waitFor(service.getFollowingWithNewEpisodes()).episodes.first().series.series_id, 3);
        QCOMPARE(service.computations, 3);

        // A sign-out empties the store: whoever signs in next is not shown this account's series.
        QVERIFY(s.settings.clear());
        QCOMPARE(QCoro::waitFor(service.getFollowingWithNewEpisodes()).episodes.first().series.series_id, 4);
        QCOMPARE(service.computations, 4);
    }

    // The whole computation against a provider on loopback.
    void newEpisodesFromTheProvider()
    {
        constexpr qint64 kNow = 1'700'000'000;
        FakeCatalogue catalogue;
        // Series 303 is in the catalogue but never followed, so its detail is never requested.
        catalogue.series = QJsonArray{seriesJson(301, 500), seriesJson(302, 900), seriesJson(303, 700)};
        catalogue.seriesInfo.insert(
            qint64(301), bytesOf(QJsonObject{{"info", QJsonObject{}},
                             {"episodes", QJsonObject{{"1", QJsonArray{episodeJson("1", 1, 50), episodeJson("1", 2, 200)}},
                                                      {"2", QJsonArray{episodeJson("2", 1, 150)}}}}}));
        catalogue.seriesInfo.insert(
            qint64(302), bytesOf(QJsonObject{{"info", QJsonObject{}},
                             {"episodes", QJsonObject{{"1", QJsonArray{episodeJson("1", 1, kNow - 10)}}}}}));
        catalogue.seriesInfo.insert(
            qint64(303), bytesOf(QJsonObject{{"info", QJsonObject{}},
                             {"episodes", QJsonObject{{"1", QJsonArray{episodeJson("1", 1, kNow - 10)}}}}}));
        FakeProvider provider(catalogue);
        QVERIFY(provider.start());

        Services s;
        provider.storeLine(s.settings);
        // kNow is in seconds, so it matches the added times written as kNow - 10.
        s.f.clock.set(QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC));
        s.following.toggleFollowing(301);
        s.following.toggleFollowing(302); // never seen
        // Last seen is written straight to the store after following, bypassing markAsSeen, and
        // only series 301 gets an entry.
        s.f.helper->safeWrite(QString::fromLatin1(FollowingService::kLastSeenKey), QStringLiteral(R"({"301":100})"));
        FollowingNewEpisodesService service(s.xtream, s.following, s.history, s.f.clock);

        // Two callers at once: one computation, one detail request per followed series.
        auto first = service.getFollowingWithNewEpisodes();
        auto second = service.getFollowingWithNewEpisodes();
        const FollowingNewEpisodesResult a = QCoro::waitFor(std::move(first));
        const FollowingNewEpisodesResult b = QCoro::waitFor(std::move(second));
        QVERIFY(!a.failure);
        QCOMPARE(a.episodes.size(), 1);
        QCOMPARE(b.episodes.size(), 1);
        QCOMPARE(a.episodes.first().series.series_id, 301);
        QCOMPARE(a.episodes.first().episode.season, QStringLiteral("2")); // earliest added after last seen
        QCOMPARE(a.episodes.first().badge, QStringLiteral("Ep. novo T02EP01"));
        QCOMPARE(provider.requestCount("get_series"), 1);
        // Two detail requests, one for each followed series, 301 and 302.
        QCOMPARE(provider.requestCount("get_series_info"), 2);
        // The never-seen series got its last-seen time now and reported nothing.
        QCOMPARE(s.following.getLastSeen(302), std::optional<qint64>(kNow));

        // Four minutes later: the same list without requests.
        s.history.saveProgress(QStringLiteral("301_2_1"), QStringLiteral("Série 301"), QStringLiteral("T2 E1"), {},
                               850, 1000, WatchItemType::episode, {});
        s.f.clock.advanceMs(4 * 60 * 1000);
        // The watched episode is still shown because the list comes from the cache, made before
        // the progress was saved.
        QCOMPARE(QCoro::waitFor(service.getFollowingWithNewEpisodes()).episodes.first().episode.season,
                 QStringLiteral("2"));
        QCOMPARE(provider.requestCount("get_series_info"), 2);

        // Six minutes after: computed again; the episode watched to 85 % gives way to the next one.
        s.f.clock.advanceMs(2 * 60 * 1000);
        const FollowingNewEpisodesResult later = QCoro::waitFor(service.getFollowingWithNewEpisodes());
        QCOMPARE(provider.requestCount("get_series_info"), 4);
        QCOMPARE(later.episodes.size(), 1);
        // With 150 watched, 200 in season 1 is the earliest left; series 302's episode, added at
        // kNow - 10, is now older than its last-seen kNow.
        QCOMPARE(later.episodes.first().episode.season, QStringLiteral("1"));
        QCOMPARE(later.episodes.first().episode.episode_num, 2);

        // A failed detail request is a series without episodes, not a failure.
        provider.setOverride(QStringLiteral("get_series_info"), {.status = 500});
        service.clearCache();
        const FollowingNewEpisodesResult failedRequests = QCoro::waitFor(service.getFollowingWithNewEpisodes());
        QVERIFY(!failedRequests.failure);
        QVERIFY(failedRequests.episodes.isEmpty());
    }

    void nothingFollowedMakesNoRequest()
    {
        FakeProvider provider;
        QVERIFY(provider.start());
        Services s;
        provider.storeLine(s.settings);
        FollowingNewEpisodesService service(s.xtream, s.following, s.history, s.f.clock);
        QVERIFY(QCoro::waitFor(service.getFollowingWithNewEpisodes()).episodes.isEmpty());
        // With nothing followed, not even the series list is requested.
        QCOMPARE(provider.requestCount("get_series"), 0);
    }

    void failureReachesEveryCallerAndIsNotCached()
    {
        Services s;
        ScriptedNewEpisodes service(s.xtream, s.following, s.history, s.f.clock);
        service.failNext = true;

        auto first = service.getFollowingWithNewEpisodes();
        auto second = service.getFollowingWithNewEpisodes();
        const FollowingNewEpisodesResult a = QCoro::waitFor(std::move(first));
        const FollowingNewEpisodesResult b = QCoro::waitFor(std::move(second));
        // The exception message becomes the failure text, and both waiting callers get the same
        // one.
        QCOMPARE(a.failure, std::optional<QString>(QStringLiteral("catalogue exploded")));
        QCOMPARE(b.failure, a.failure);
        QVERIFY(a.episodes.isEmpty());
        QCOMPARE(service.computations, 1);

        // The failure was not cached: the next call runs again, and since failNext was consumed,
        // run 2 succeeds.
        QCOMPARE(QCoro::waitFor(service.getFollowingWithNewEpisodes()).episodes.first().series.series_id, 2);
        QCOMPARE(service.computations, 2);
    }
};

QTEST_GUILESS_MAIN(TestFollowingNewEpisodes)
#include "test_following_new_episodes.moc"
