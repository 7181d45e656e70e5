#include "app_context.h"

#include <QStandardPaths>

AppContext::AppContext(QString folder, std::unique_ptr<AppStorage> store)
    : dataFolder(std::move(folder)), storage(std::move(store))
{
}

QString AppContext::defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
