#include "app_context.h"

#include "home_shell_model.h"
#include "live_tv_section.h"
#include "series_screen.h"

#include <QStandardPaths>

AppContext::AppContext(QString folder, std::unique_ptr<AppStorage> store)
    : dataFolder(std::move(folder)), storage(std::move(store))
{
    registerScreens();
    app.setBackAction([this] { navigator.back(); });
}

void AppContext::registerScreens()
{
    const SeriesServices series{xtream, following, watchHistory, parental, pinDialogs, liveTvController,
                                appWindow, playerContext, hostChannels, navigator, clock, &backgroundPlayback};
    seriesLauncher = std::make_unique<SeriesLauncher>(series);
    registerAuthScreens(navigator, AuthServices{storageService, secureStorage, latency, network, startupLog, portal, xtream, errorHandlers});
    navigator.registerScreen(QStringLiteral("home"), [this, series] {
        auto shell = std::make_unique<HomeShellModel>(parental, storageService, pinDialogs, liveTvController, updates,
                                                      processLauncher, clock);
        QObject::connect(&backgroundPlayback, &BackgroundPlaybackController::paused, shell.get(),
                         &HomeShellModel::onApplicationPaused);
        registerLiveTvSection(*shell, LiveTvServices{xtream, storageService, favorites, parental, pinDialogs,
                                                     liveTvController, appWindow, playerContext, hostChannels,
                                                     deviceInfo, clock, &backgroundPlayback});
        registerSeriesSection(*shell, series);
        return shell;
    });
}

QString AppContext::defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
