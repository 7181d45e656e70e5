#include "app_context.h"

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
    navigator.registerScreen(QStringLiteral("home"), [] {
        return std::make_unique<ScreenModel>(QUrl(QStringLiteral("qrc:/Velkaran/Ui/qml/EmptyScreen.qml")));
    });
}

QString AppContext::defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
