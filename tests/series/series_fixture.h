/*
 * Sets up the series tests. It builds a catalogue of five series and their episode JSON for a fake
 * provider, then wires real services around it in one `Fixture`. Members are built in declaration
 * order, each from earlier ones (settings, helper, clock, parental, port), and destroyed in
 * reverse. The call order is `start()` to run the provider and store its line in settings, then
 * `open()` or a pushed player screen. The helpers that read the browser or panel need `open()`
 * first. The destructor drops the series screen and pops the navigator back to its base screen
 * before the services go.
 */
#pragma once

#include "support/settle.h"
#include "player/player_fixture.h"
#include "support/fake_provider.h"
#include "support/fake_window_port.h"

#include "api/xtream_service.h"
#include "data/following_service.h"
#include "data/parental_service.h"
#include "data/watch_history_service.h"
#include "episode_player_screen.h"
#include "live_tv_controller.h"
#include "pin_dialog_host.h"
#include "platform/clock.h"
#include "platform/host_channels.h"
#include "screen_navigator.h"
#include "series_screen.h"
#include "window/app_window.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace SeriesTest {

// Builds one series object with an empty cover. `last_modified` is written as a decimal string of
// seconds.
inline QJsonObject series(qint64 id, const QString &name, const QString &category, qint64 lastModified)
{
    return {{QStringLiteral("series_id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("cover"), QString()},
            {QStringLiteral("last_modified"), QString::number(lastModified)},
            {QStringLiteral("category_id"), category}};
}

// Points at the static `FakeCatalogue::category` so this file can call it unqualified, as
// `category(id, name)`.
inline constexpr auto category = &FakeCatalogue::category;

// One episode as "get_series_info" sends it; an empty title stays empty.
inline QByteArray episode(const QString &id, int number, const QString &season, const QString &title)
{
    // The JSON is built by plain concatenation with no escaping. So id, title and season must hold
    // no quote or backslash. The duration is always "00:00:05".
    return "{\"id\":\"" + id.toUtf8() + "\",\"episode_num\":" + QByteArray::number(number) + ",\"title\":\""
           + title.toUtf8() + "\",\"container_extension\":\"ts\",\"season\":\"" + season.toUtf8()
           + "\",\"info\":{\"duration\":\"00:00:05\"}}";
}

// Seasons keyed 1, 2 and 10 (in that server order), one keyed "Especiais", and an episode without title.
inline QByteArray mixedSeasons()
{
    // Season keys are JSON object keys. Episode 1102 is passed an empty title.
    return "{\"info\":{\"name\":\"Mistura\",\"genre\":\"Drama\",\"plot\":\"Temporadas fora de ordem.\"},"
           "\"episodes\":{\"1\":[" + episode("1101", 1, "1", "Piloto") + "," + episode("1102", 2, "1", "") + "],"
           "\"2\":[" + episode("1201", 1, "2", "Regresso") + "],"
           "\"10\":[" + episode("1901", 1, "10", "Fim") + "],"
           "\"Especiais\":[" + episode("1999", 1, "Especiais", "Bastidores") + "]}}";
}

// Series 12 "Mistura" (mixed seasons), 13 "Zebra" and 14 "alfa" in Drama, 15 "Proibida" in an adult
// category, 16 "Vazia" with no episodes; last_modified makes recent order 14, 12, 16, 13, 15.
inline FakeCatalogue catalogue(qint64 now)
{
    FakeCatalogue c = FakeCatalogue::fixture();
    c.seriesCategories = QJsonArray{category(QStringLiteral("20"), QStringLiteral("Drama")),
                                    category(QStringLiteral("21"), QStringLiteral("Adultos XXX"))};
    // Offsets from `now`: 14 one hour, 12 two days, 16 ten days, 13 thirty days, 15 forty days.
    // Newest first gives the recent order.
    c.series = QJsonArray{series(12, QStringLiteral("Mistura"), QStringLiteral("20"), now - 2 * 86400),
                          series(13, QStringLiteral("Zebra"), QStringLiteral("20"), now - 30 * 86400),
                          series(14, QStringLiteral("alfa"), QStringLiteral("20"), now - 3600),
                          series(15, QStringLiteral("Proibida"), QStringLiteral("21"), now - 40 * 86400),
                          series(16, QStringLiteral("Vazia"), QStringLiteral("20"), now - 10 * 86400)};
    // Drops the fixture's details, so only 12, 13 and 16 have `get_series_info` answers; 14 and 15
    // have none.
    c.seriesInfo.clear();
    c.seriesInfo.insert(12, mixedSeasons());
    c.seriesInfo.insert(13, "{\"info\":{\"name\":\"Zebra\"},\"episodes\":{\"1\":[" + episode("1301", 1, "1", "Um") + ","
                                + episode("1302", 2, "1", "Dois") + "]}}");
    // Here `episodes` is an empty array, not an object keyed by season.
    c.seriesInfo.insert(16, "{\"info\":{\"name\":\"Vazia\"},\"episodes\":[]}");
    return c;
}

struct Fixture
{
    PlayerFixture player;
    FakeProvider provider;
    ManualClock clock{QDateTime::currentDateTime()};
    XtreamService xtream{player.settings, clock};
    WatchHistoryService history{player.helper, clock, [](const QString &) {}};
    FollowingService following{player.helper, clock};
    ParentalService parental{player.settings, player.helper, QStringLiteral("8517")};
    PinDialogHost pin{parental};
    LiveTvController live;
    FakeWindowPort port;
    AppWindow window{port, player.settings, player.audio};
    HostChannels channels;
    ScreenNavigator navigator;
    EpisodePlayerTimings timings;
    std::unique_ptr<SeriesScreen> screen;

    // With no catalogue given, one is built from the current seconds since epoch, so
    // `last_modified` values sit relative to the real time of the run.
    explicit Fixture(std::optional<FakeCatalogue> c = std::nullopt)
        : provider(c ? std::move(*c) : catalogue(QDateTime::currentSecsSinceEpoch()))
    {
        // Short timings keep the tests quick: a 100 ms position poll, and the stream length is
        // trusted at once.
        player.context.vodTimings.positionPoll = std::chrono::milliseconds(100);
        player.context.vodTimings.lengthTrustAfter = std::chrono::milliseconds(0);
        // These shortened episode-player timings reach screens only through `services()`. A test
        // that changes them must do so before `open()` or a push, as the tests do before
        // `start()`.
        timings.controlsHideMs = 200;
        timings.progressSaveMs = 100;
        timings.nextEpisodeMs = 300;
        timings.countdownTickMs = 60;
        timings.resumeDialogDelayMs = 50;
        timings.seekPollMs = 20;
        timings.seekWaitMs = 3000;
        timings.seekCheckMs = 100;
        timings.disposeDelayMs = 20;
        // The screen the series screens are pushed above (the home shell in the application).
        navigator.push(std::make_unique<ScreenModel>(QUrl()), 0);
    }
    ~Fixture()
    {
        // The series screen goes first, then every pushed screen above the base one.
        screen.reset();
        // Screens on the navigator go before the services they hold.
        while (navigator.depth() > 1)
            navigator.pop(0);
        // Processes events for 50 ms, including deferred deletes, before the members below are
        // destroyed.
        QTest::qWait(50);
    }

    bool start()
    {
        // Returns false if the provider could not start. Otherwise its line is written into
        // settings, where `XtreamService` reads it.
        if (!provider.start())
            return false;
        provider.storeLine(player.settings);
        return true;
    }

    SeriesServices services()
    {
        // Bundles references to the fixture's members and copies `timings` by value at the time of
        // the call.
        SeriesServices s{xtream, following, history, parental, pin, live, window, player.context, channels,
                         navigator, clock};
        s.timings = timings;
        return s;
    }

    SeriesScreen &open()
    {
        // Replaces any earlier screen and waits up to 10 s for the browser's first load to finish;
        // otherwise the test fails.
        screen = std::make_unique<SeriesScreen>(services());
        SETTLE_OR_FAIL([&] { return !screen->browser()->loading(); }, 10000, "the series browser never loaded");
        return *screen;
    }

    // Both dereference `screen`, so they are only valid after `open()`.
    SeriesBrowser &browser() const { return *screen->browser(); }
    SeriesPanel &panel() const { return *screen->panel(); }

    QList<qint64> shownIds() const
    {
        QList<qint64> ids;
        for (int row = 0; row < browser().shownCount(); ++row)
            ids << browser().shownAt(row).series_id;
        return ids;
    }
    SeriesStream seriesById(qint64 id) const
    {
        for (const SeriesStream &s : browser().allSeries())
            if (s.series_id == id)
                return s;
        // An id that is not in the browser gives a default-constructed stream.
        return {};
    }
    int entryOf(const QString &id) const
    {
        const auto &entries = browser().categories()->entries();
        for (int i = 0; i < entries.size(); ++i)
            if (entries.at(i).id == id)
                return i;
        // Returns the category's row in the browser's entries, or -1 when no entry has that id.
        return -1;
    }
    // Opens the series panel and waits for its detail.
    bool openSeries(qint64 id)
    {
        // Runs the event loop until the detail coroutine finishes. It returns true only if the
        // panel is then open and no longer loading.
        QCoro::waitFor(panel()._openSeriesDetail(seriesById(id)));
        return panel().isOpen() && !panel().detailLoading();
    }
    // Null when the navigator's current screen is not an episode player, for example the base
    // screen.
    EpisodePlayerScreen *playerScreen() const { return qobject_cast<EpisodePlayerScreen *>(navigator.current()); }
};

} // namespace SeriesTest
