/*
 * Builds the application's composition root. The constructor points both network clients at the
 * one shared HTTP client, registers the named screens and sends the application's back action to
 * the root navigator. When the navigator calls the "home" factory, it assembles a home shell and
 * adds sections in a fixed order: live TV, catch-up, movies, radio, settings, discover, kids, then
 * series. Sections that open titles get callbacks that push detail or player screens onto the
 * navigator. Where a callback asks to know when the user has left, it is told through that
 * screen's destroyed signal.
 */
#include "app_context.h"

#include "catchup_screen.h"
#include "discover_section.h"
#include "home_shell_model.h"
#include "kids_home_screen.h"
#include "live_tv_section.h"
#include "movie_detail_screen.h"
#include "movies_screen.h"
#include "radio_screen.h"
#include "maintenance/throughput_meter.h"
#include "settings_section.h"
#include "series_screen.h"

#include "player_screen.h"

#include <QPointer>
#include <QStandardPaths>

namespace {

// Pushes a screen; `closed` runs once it has gone again.
void pushThen(ScreenNavigator &navigator, std::unique_ptr<ScreenModel> screen, std::function<void()> closed)
{
    // The callback rides on the screen's destroyed signal, so it runs when the navigator lets the
    // screen go. The connection is made before push takes ownership, while screen.get() is still
    // usable here.
    if (closed)
        QObject::connect(screen.get(), &QObject::destroyed, [closed = std::move(closed)] { closed(); });
    navigator.push(std::move(screen));
}

} // namespace

AppContext::AppContext(QString folder, std::unique_ptr<AppStorage> store)
    : dataFolder(std::move(folder)), storage(std::move(store))
{
    // Both clients get the same QNetworkAccessManager member, which is declared before them in
    // AppContext and so is already constructed at this point.
    xtream.useNetwork(&network);
    portal.useNetwork(&network);
    registerScreens();
    // The back action captures this, so it must not run after the context is gone; app is a member
    // and is destroyed with it.
    app.setBackAction([this] { navigator.back(); });
}

void AppContext::registerScreens()
{
    // One SeriesServices value serves both the series launcher and the home factory, which
    // captures its own copy. Its player callback always opens an episode from the start.
    const SeriesServices series{xtream, following, watchHistory, parental, pinDialogs, liveTvController,
                                appWindow, playerContext, hostChannels, navigator, clock, &backgroundPlayback, {},
                                [this](const QString &address, const QString &title, const QString &subtitle) {
                                    // A start of 0 makes playerScreen pass no start position at
                                    // all.
                                    return playerScreen(address, title, subtitle, 0);
                                }};
    // Created before the home factory is registered, because the factory's series opener calls
    // seriesLauncher.
    seriesLauncher = std::make_unique<SeriesLauncher>(series);
    registerAuthScreens(navigator, AuthServices{storageService, secureStorage, latency, network, startupLog, portal, xtream, errorHandlers, watchHistory});
    navigator.registerScreen(QStringLiteral("home"), [this, series] {
        auto shell = std::make_unique<HomeShellModel>(parental, storageService, pinDialogs, liveTvController, updates,
                                                      processLauncher, clock);
        // With the shell as receiver, Qt drops this connection when the shell is destroyed, so
        // paused never reaches a home shell that is gone.
        QObject::connect(&backgroundPlayback, &BackgroundPlaybackController::paused, shell.get(),
                         &HomeShellModel::onApplicationPaused);
        const LiveTvServices live{xtream,      storageService, favorites, parental, pinDialogs,
                                  liveTvController, appWindow, playerContext, hostChannels,
                                  deviceInfo,  clock,          &backgroundPlayback, &navigator};
        registerLiveTvSection(*shell, live);
        registerCatchupSection(*shell, CatchupServices{xtream, navigator, appWindow, playerContext, clock, &backgroundPlayback});
        // Held in a shared_ptr because the movie opener and the kids opener below both capture it
        // and can run after this factory call has returned.
        const auto movies = std::make_shared<const MovieScreens>(
            MovieServices{xtream, parental, pinDialogs, watchHistory, recommendations, liveTvController, appWindow,
                          playerContext, hostChannels, clock, &backgroundPlayback},
            navigator);
        registerMoviesSection(*shell, movies);
        registerRadioSection(*shell, RadioServices{xtream, favorites, parental, pinDialogs, audioPlayer.factory()});
        registerSettingsSection(*shell, SettingsServices{storageService, xtream, parental, pinDialogs, decoderPrefs,
                                                         vodPlayerPrefs, livePlayerPrefs, compatibilityModePrefs,
                                                         reconnectAttempts, updates, processLauncher, latency, navigator,
                                                         clock, QString::fromLatin1(BuildSettings::kAppVersion),
                                                         QString::fromLatin1(BuildSettings::kPrivacyUrl),
                                                         speedTestFiles(), &trackLanguagePrefs});
        TitleOpener opener;
        opener.openMovie = [this, movies](const VodStream &movie, const QString &address, TitleOpener::Closed closed) {
            pushThen(navigator, movies->detail(movie, address), std::move(closed));
        };
        opener.openSeries = [this](const SeriesStream &series, const std::optional<QString> &episodeId,
                                   TitleOpener::Closed closed) {
            seriesLauncher->openSeries(series, episodeId);
            // openSeries returns no screen, so the close callback attaches to whatever screen is
            // current right after it. With no current screen, closed is dropped and never runs.
            // Using app as context ends the connection if app is destroyed first.
            if (closed && navigator.current())
                QObject::connect(navigator.current(), &QObject::destroyed, &app, [closed = std::move(closed)] { closed(); });
        };
        opener.playFullscreen = [this](const QString &address, const QString &title, const QString &subtitle,
                                       qint64 startSeconds, TitleOpener::Closed closed) {
            pushThen(navigator, playerScreen(address, title, subtitle, startSeconds), std::move(closed));
        };
        registerDiscoverSections(*shell, DiscoverServices{xtream, watchHistory, following, followingNewEpisodes,
                                                          startupLog, navigator, clock, std::move(opener)});
        // A guarded pointer, because the kids live TV callback can run after the shell is
        // destroyed; it then pushes nothing.
        QPointer<HomeShellModel> home(shell.get());
        registerKidsHomeSection(
            *shell, KidsServices{xtream, parental, watchHistory, clock},
            KidsOpener{[movies](const VodStream &movie, const QString &address) { movies->openDetail(movie, address); },
                       [this](const WatchHistoryItem &item) {
                           // Resumes at the saved position; a position of 0 or less plays from the
                           // start.
                           navigator.push(playerScreen(item.streamUrl, item.title, item.subtitle, item.positionSeconds));
                       },
                       [this, home, live] {
                           // The kids' page has no catch-up, as their home has none.
                           LiveTvServices kids = live;
                           // Only this copy loses its navigator; the live services used by the
                           // shell's own live TV section keep theirs.
                           kids.navigator = nullptr;
                           if (home)
                               navigator.push(liveTvPage(*home, kids));
                       },
                       [this](std::unique_ptr<ScreenModel> page) { navigator.push(std::move(page)); }});
        registerSeriesSection(*shell, series);
        return shell;
    });
}

std::unique_ptr<ScreenModel> AppContext::playerScreen(const QString &address, const QString &title,
                                                     const QString &subtitle, qint64 startSeconds)
{
    // For example, startSeconds 90 gives a start of 90 seconds, while 0 or a negative value gives
    // std::nullopt and leaves the start to the player.
    return std::make_unique<PlayerScreen>(
        PlayerScreenServices{playerContext, appWindow, hostChannels, &backgroundPlayback},
        PlayerScreenArgs{address, title, subtitle, startSeconds > 0 ? std::optional<qint64>(startSeconds) : std::nullopt});
}

QString AppContext::defaultDataFolder()
{
    // Qt's per-user writable data folder, which depends on the application name; main sets that
    // name before calling this.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
