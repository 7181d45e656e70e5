/*
 * Builds the shared setup for the movie tests. It makes a fake catalogue of six movies in four
 * categories, with `added` times counted back from now. The Fixture holds the player fixture, the
 * fake provider, a manual clock and the real services the movie screens are built from.
 * Construction only sets short timings. start() must run before any data is loaded: it starts the
 * provider once, stores its line in the player settings and makes every movie address serve the
 * one-minute feature. movieRecord and urlOf then fetch a movie through the real client and build
 * its address.
 */
#pragma once

#include "player/player_fixture.h"
#include "support/fake_provider.h"
#include "support/fake_window_port.h"

#include "api/stream_addresses.h"
#include "api/xtream_service.h"
#include "data/parental_service.h"
#include "data/recommendations_service.h"
#include "data/watch_history_service.h"
#include "live_tv_controller.h"
#include "movie_detail_screen.h"
#include "movies_browser.h"
#include "movies_services.h"
#include "pin_dialog_host.h"
#include "platform/clock.h"
#include "platform/host_channels.h"
#include "screen_navigator.h"
#include "window/app_window.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <optional>

namespace MoviesTest {

// Seconds in one day. The catalogue sets each `added` to now minus whole days, so the newest movie
// is two days old and the oldest eighty.
constexpr qint64 kDay = 86400;

// Alias so the catalogue can call category(id, name) without the class prefix.
inline constexpr auto category = &FakeCatalogue::category;

// Builds one VOD list entry the way the provider serves it. The id goes into both num and
// stream_id, and `added` is sent as a decimal string of epoch seconds rather than a number. An
// empty poster still produces a stream_icon key.
inline QJsonObject movie(qint64 id, const QString &name, qint64 added, const QString &categoryId,
                         const QString &extension = QStringLiteral("ts"), const QString &poster = QString())
{
    return {{QStringLiteral("num"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("stream_type"), QStringLiteral("movie")},
            {QStringLiteral("stream_id"), id},
            {QStringLiteral("stream_icon"), poster},
            {QStringLiteral("added"), QString::number(added)},
            {QStringLiteral("category_id"), categoryId},
            {QStringLiteral("container_extension"), extension}};
}

// Names that show the sort and search rules (capitals, accents, a shared `added`), a children's
// category, a protected one and one with no movies.
inline FakeCatalogue catalogue(qint64 now)
{
    // Starts from the provider's base fixture and replaces only the VOD lists and the info, so the
    // other lists keep their fixture content.
    FakeCatalogue c = FakeCatalogue::fixture();
    c.vodCategories = QJsonArray{category(QStringLiteral("1"), QStringLiteral("Ação")),
                                 category(QStringLiteral("2"), QStringLiteral("Infantil")),
                                 category(QStringLiteral("3"), QStringLiteral("Adultos XXX")),
                                 category(QStringLiteral("4"), QStringLiteral("Vazia"))};
    // Movie 13 carries " MKV " with spaces and capitals, and 16 an empty extension, for the
    // address rules. Movie 16 sits in category "99", which is not in the category list. Movies 13
    // and 14 share the same `added`, so a sort by time leaves their relative order open.
    c.vodStreams = QJsonArray{movie(11, QStringLiteral("Zorro"), now - 2 * kDay, QStringLiteral("1")),
                              movie(12, QStringLiteral("abelha maia"), now - 20 * kDay, QStringLiteral("2")),
                              movie(13, QStringLiteral("Avatar"), now - 40 * kDay, QStringLiteral("1"), QStringLiteral(" MKV ")),
                              movie(14, QStringLiteral("ZEBRA Kids"), now - 40 * kDay, QStringLiteral("2")),
                              movie(15, QStringLiteral("Noite Quente"), now - 60 * kDay, QStringLiteral("3")),
                              movie(16, QStringLiteral("Órfão"), now - 80 * kDay, QStringLiteral("99"), QString())};
    // Only movie 11 gets a details body. Its rating, genre, duration and release date become the
    // badges the detail test expects, and its duration agrees with the one-minute feature.
    QByteArray info = "{\"info\":{\"movie_image\":\"\",\"plot\":\"Um cavaleiro mascarado.\",\"cast\":\"Ana, Rui\","
                      "\"director\":\"Rita\",\"genre\":\"Aventura\",\"releasedate\":\"2020-05-01\",\"rating\":\"7.5\","
                      "\"duration\":\"00:01:00\",\"video\":{\"codec_name\":\"h264\"}},\"movie_data\":{\"stream_id\":11}}";
    c.vodInfo.insert(11, info);
    return c;
}

inline QByteArray featureMedia()
{
    QFile f(PlayerFixture::media(QStringLiteral("feature.ts")));
    // An unreadable file gives an empty body, so the failure shows up later as playback that never
    // starts.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Fixture
{
    // Members are initialized in declaration order. Each service below is built from members
    // declared above it (settings, helper, clock, parental, history, port), so moving one up would
    // hand it an object not yet constructed.
    PlayerFixture player;
    FakeProvider provider;
    ManualClock clock{QDateTime::currentDateTime()};
    XtreamService xtream{player.settings, clock};
    ParentalService parental{player.settings, player.helper, QStringLiteral("8517")};
    PinDialogHost pin{parental};
    WatchHistoryService history{player.helper, clock};
    RecommendationsService recommendations{history};
    LiveTvController live;
    FakeWindowPort port;
    AppWindow window{port, player.settings, player.audio};
    HostChannels channels;
    MovieTimings timings;
    bool started = false;

    // With no catalogue given, the default one is dated from the current epoch seconds. These are
    // read at about the same moment the manual clock takes its start time, so the movies' ages
    // line up with the clock.
    explicit Fixture(std::optional<FakeCatalogue> c = std::nullopt)
        : provider(c ? std::move(*c) : catalogue(QDateTime::currentSecsSinceEpoch()))
    {
        // Short timings keep the waits brief. A test may still change fields such as
        // durationWaitMs before it opens a screen, because screens receive the timings only when
        // they are built.
        timings.controlsHideMs = 300;
        timings.bannerMs = 1500;
        timings.progressSaveMs = 200;
        // The rules near the end trust a length as soon as playback has begun, unless a test says otherwise.
        player.context.vodTimings.lengthTrustAfter = std::chrono::milliseconds(0);
    }

    // Returns false only when the provider fails to start; later calls return true at once.
    bool start()
    {
        if (started)
            return true;
        if (!provider.start())
            return false;
        started = true;
        // The line must be stored before any service request, because the client builds its
        // requests from these settings.
        provider.storeLine(player.settings);
        // Every movie plays the one-minute feature.
        provider.setOverride(QStringLiteral("/movie/"), {.body = featureMedia(), .contentType = "video/mp2t"});
        return true;
    }

    MovieServices services()
    {
        // Every screen built from this bundle shares the fixture's own services. History, kid mode
        // and an accepted PIN therefore carry over between screens in one test.
        return MovieServices{xtream, parental, pin, history, recommendations, live, window, player.context, channels, clock};
    }

    MoviesBrowser::Services browserServices() { return {xtream, parental, pin, clock}; }

    VodStream movieRecord(qint64 id)
    {
        // Blocks until the whole movie list arrives through the real client. An id that is not in
        // the list yields a default-constructed record.
        const QList<VodStream> all = QCoro::waitFor(xtream.getMovies());
        for (const VodStream &m : all)
            if (m.stream_id == id)
                return m;
        return {};
    }

    // The address comes from the client's stored credentials and the record, the same way the
    // screens compute it.
    QString urlOf(const VodStream &m) { return StreamAddress::movie(xtream.credentials(), m); }
};

} // namespace MoviesTest
