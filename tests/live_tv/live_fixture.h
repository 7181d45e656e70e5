/*
 * Builds a Live TV section over real services, backed by a fake provider on loopback, so tests can
 * drive the channel browser, playback and fullscreen without a shell. Fixture owns every service
 * the section needs; start() must run before open(), because it launches the provider and stores
 * its line in the settings that XtreamService reads. open() builds the section with shell hooks
 * that only record what they are told, then waits until the browser has loaded. The helpers after
 * it read the browser's category list and shown channels by id. The section is declared last so it
 * is destroyed first and can withdraw its hooks while the fields it uses still exist.
 */
#pragma once

#include "support/settle.h"
#include "player/player_fixture.h"
#include "support/fake_provider.h"
#include "support/fake_window_port.h"

#include "api/xtream_service.h"
#include "data/favorites_service.h"
#include "data/parental_service.h"
#include "pin_dialog_host.h"
#include "live_tv_controller.h"
#include "live_tv_section.h"
#include "platform/clock.h"
#include "platform/device_info_service.h"
#include "platform/host_channels.h"
#include "window/app_window.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace LiveTest {

// Pointer to the static member function, so tests write category(id, name) just as FakeCatalogue
// does.
inline constexpr auto category = &FakeCatalogue::category;

inline QJsonObject channel(qint64 id, const QString &name, const QString &categoryId)
{
    return FakeCatalogue::liveChannel(id, name, categoryId);
}

// A small catalogue that shows the browser's rules: accents, word order, a protected category, a
// channel of no known category, children's channels in several languages, an empty category.
inline FakeCatalogue browserCatalogue()
{
    // Starts from the fixture catalogue and replaces only the live lists, so the VOD, series and
    // other data stay as the fixture has them.
    FakeCatalogue c = FakeCatalogue::fixture();
    c.liveCategories = QJsonArray{category(QStringLiteral("1"), QStringLiteral("Portugal")),
                                  category(QStringLiteral("2"), QStringLiteral("Desporto")),
                                  category(QStringLiteral("3"), QStringLiteral("Adultos XXX")),
                                  category(QStringLiteral("4"), QStringLiteral("Vazia")),
                                  category(QStringLiteral("5"), QStringLiteral("Infantil"))};
    // Channel 401 names category 99, which is not in the category list; channels 501 to 505 carry
    // language prefixes in their names.
    c.liveStreams = QJsonArray{channel(101, QStringLiteral("RTP 1"), QStringLiteral("1")),
                               channel(102, QStringLiteral("SIC"), QStringLiteral("1")),
                               channel(103, QStringLiteral("TV SÃO PAULO"), QStringLiteral("1")),
                               channel(201, QStringLiteral("Sport TV 1"), QStringLiteral("2")),
                               channel(202, QStringLiteral("Eleven Sports"), QStringLiteral("2")),
                               channel(301, QStringLiteral("Hot Night TV"), QStringLiteral("3")),
                               channel(401, QStringLiteral("Orphan Sport"), QStringLiteral("99")),
                               channel(501, QStringLiteral("PT: Panda Kids"), QStringLiteral("5")),
                               channel(502, QStringLiteral("BR: Cartoon Network"), QStringLiteral("5")),
                               channel(503, QStringLiteral("PT: baby TV"), QStringLiteral("5")),
                               channel(504, QStringLiteral("BR: Boomerang"), QStringLiteral("5")),
                               channel(505, QStringLiteral("UK: Nick Jr"), QStringLiteral("5"))};
    return c;
}

struct Fixture
{
    PlayerFixture player;
    FakeProvider provider;
    // Starts at the real current time and moves only when a test sets or advances it.
    ManualClock clock{QDateTime::currentDateTime()};
    XtreamService xtream{player.settings, clock};
    FavoritesService favorites{player.helper};
    ParentalService parental{player.settings, player.helper, QStringLiteral("8517")};
    PinDialogHost pin{parental};
    LiveTvController controller;
    FakeWindowPort port;
    AppWindow window{port, player.settings, player.audio};
    HostChannels channels;
    DeviceInfoService deviceInfo;
    LiveTvTimings timings{50, 50, 80, 500};
    // What the shell was told.
    QList<bool> fullscreenCalls;
    QList<bool> pipCalls;
    // Both stay empty until open() publishes them through hooks.publish.
    std::function<void()> exitHook;
    std::function<bool()> backHook;
    // Last: the section goes first and withdraws its hooks from the fields above.
    std::unique_ptr<LiveTvSection> section;

    // Defaults to browserCatalogue(); the catalogue is moved into the provider.
    explicit Fixture(FakeCatalogue catalogue = browserCatalogue()) : provider(std::move(catalogue))
    {
        deviceInfo.initialize();
    }

    bool start()
    {
        if (!provider.start())
            return false;
        provider.storeLine(player.settings);
        return true;
    }

    LiveTvSection &open()
    {
        LiveTvShellHooks hooks;
        hooks.onFullscreen = [this](bool on) { fullscreenCalls << on; };
        hooks.onPictureInPicture = [this](bool on) { pipCalls << on; };
        hooks.publish = [this](std::function<void()> exit, std::function<bool()> back) {
            exitHook = std::move(exit);
            backHook = std::move(back);
        };
        LiveTvServices services{xtream, player.settings, favorites, parental, pin, controller, window,
                                player.context, channels, deviceInfo, clock};
        section = std::make_unique<LiveTvSection>(services, hooks, timings);
        // Waits up to 10000 ms for the browser to stop loading and fails with that message if it
        // never does, so callers get a ready browser.
        SETTLE_OR_FAIL([&] { return !browser().loading(); }, 10000, "the live TV browser never loaded");
        return *section;
    }

    // Every stream answers 404 and the engine reopens quickly, with this retry limit as stored.
    void refuseStreams(const QString &reconnectAttempts)
    {
        // Shortens the engine's reopen delay to 100 ms so a test sees all retries quickly.
        player.context.backendTimings.reopenDelay = std::chrono::milliseconds(100);
        player.settings.writeSetting(QStringLiteral("reconnect_attempts"), reconnectAttempts);
        // Every request matching "/live/" answers 404, which makes each stream fail to open.
        provider.setOverride(QStringLiteral("/live/"), {.status = 404});
    }

    // These dereference section, so they are valid only after open().
    LiveChannelBrowser &browser() const { return *section->browser(); }
    LivePlayback &playback() const { return *section->playback(); }
    LiveFullscreen &full() const { return *section->fullscreen(); }

    int categoryRow(const QString &id) const
    {
        // Linear search by category_id; returns -1 when the id is not listed.
        const auto &cats = browser().categoryList();
        for (int i = 0; i < cats.size(); ++i)
            if (cats.at(i).category_id == id)
                return i;
        return -1;
    }
    void openCategory(const QString &id)
    {
        // An id that is not listed passes -1 straight to categoryActivated.
        browser().categoryActivated(categoryRow(id));
    }
    QList<qint64> shownIds() const
    {
        QList<qint64> ids;
        for (const LiveChannel &c : browser().displayedChannels())
            ids << c.stream_id;
        return ids;
    }
    // -1 when the channel is not among those shown.
    int rowOf(qint64 id) const { return int(shownIds().indexOf(id)); }
};

} // namespace LiveTest
