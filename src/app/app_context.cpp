#include "app_context.h"

#include "home_shell_model.h"

#include <QStandardPaths>

AppContext::AppContext(QString folder, std::unique_ptr<AppStorage> store)
    : dataFolder(std::move(folder)), storage(std::move(store))
{
    registerScreens();
    app.setBackAction([this] { navigator.back(); });
}

void AppContext::registerScreens()
{
    registerAuthScreens(navigator, AuthServices{storageService, secureStorage, latency, startupLog, portal, xtream});
    navigator.registerScreen(QStringLiteral("home"), [this] {
        auto shell = std::make_unique<HomeShellModel>(parental, storageService, pinDialogs, liveTvController, updates,
                                                      processLauncher, clock);
        QObject::connect(&backgroundPlayback, &BackgroundPlaybackController::paused, shell.get(),
                         &HomeShellModel::onApplicationPaused);
        return shell;
    });
}

QString AppContext::defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
