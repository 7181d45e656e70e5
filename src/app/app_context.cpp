#include "app_context.h"

#include "home_shell_model.h"
#include "kids_home_screen.h"
#include "live_tv_section.h"

#include "log/console.h"

#include <QPointer>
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
        QPointer<HomeShellModel> home(shell.get());
        registerKidsHomeSection(
            *shell, KidsServices{xtream, parental, watchHistory, clock},
            KidsOpener{[](const VodStream &movie, const QString &) {
                           consoleLine(QStringLiteral("[OPEN] movie ") + QString::number(movie.stream_id));
                       },
                       [](const WatchHistoryItem &item) { consoleLine(QStringLiteral("[OPEN] player ") + item.id); },
                       [home] {
                           if (home)
                               home->selectSection(HomeShellModel::LiveTv);
                       },
                       [this](std::unique_ptr<ScreenModel> page) { navigator.push(std::move(page)); }});
        return shell;
    });
}

QString AppContext::defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
