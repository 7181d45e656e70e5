/*
 * Prints "[tag] message" on the console first, then hands the tag and message unformatted to the
 * host's log channel as a map.
 */
#include "log/startup_log.h"

#include "log/console.h"
#include "platform/host_channels.h"

#include <QVariantMap>

void StartupLog::log(const QString &tag, const QString &message)
{
    consoleLine(QLatin1Char('[') + tag + QLatin1String("] ") + message);
    m_channels.invoke(QString::fromLatin1(HostChannels::kLog), QStringLiteral("log"),
                      QVariantMap{{QStringLiteral("tag"), tag}, {QStringLiteral("msg"), message}});
}
