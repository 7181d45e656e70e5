#include "app_context.h"

#include "discover_section.h"
#include "home_shell_model.h"
#include "live_tv_section.h"

#include <QStandardPaths>

AppContext::AppContext(QString folder, std::unique_ptr<AppStorage> store)
    : dataFolder(std::move(folder)), storage(std::move(store))
{
    registerScreens();
    app.setBackAction([this] { navigator.back(); });
}

void AppContext::registerScreens()
{
    registerAuthScreens(navigator, AuthServices{storageService, secureStorage, latency, network, startupLog, portal, xtream, errorHandlers});
    navigator.registerScreen(QStringLiteral("home"), [this] {
        auto shell = std::make_unique<HomeShellModel>(parental, storageService, pinDialogs, liveTvController, updates,
                                                      processLauncher, clock);
        QObject::connect(&backgroundPlayback, &BackgroundPlaybackController::paused, shell.get(),
                         &HomeShellModel::onApplicationPaused);
        registerLiveTvSection(*shell, LiveTvServices{xtream, storageService, favorites, parental, pinDialogs,
                                                     liveTvController, appWindow, playerContext, hostChannels,
                                                     deviceInfo, clock, &backgroundPlayback});
        // Movies and series open their own screens once those sections exist; until then the openers
        // only write a line.
        TitleOpener opener = loggingOpener();
        opener.playLive = [this](const LiveChannel &channel, const QString &, TitleOpener::Closed closed) {
            pushLiveChannel(navigator, {xtream, storageService, liveTvController, playerContext, hostChannels, clock},
                            appWindow, channel, std::move(closed));
        };
        registerDiscoverSections(*shell, DiscoverServices{xtream, watchHistory, following, followingNewEpisodes,
                                                          startupLog, navigator, clock, std::move(opener)});
        return shell;
    });
}

QString AppContext::defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
