/*
 * Serves the log method: it formats a line with a timestamp and tag, masks secrets in the message,
 * rotates the file once it has reached the cap, then appends the line. Any other method, or a file
 * that cannot be opened, throws.
 */
#include "log/log_file_receiver.h"

#include "log/mask.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

#include <stdexcept>

LogFileReceiver::LogFileReceiver(QString path, qint64 capBytes) : m_path(std::move(path)), m_cap(capBytes)
{
}

QVariant LogFileReceiver::operator()(const QString &method, const QVariant &arguments)
{
    if (method != QLatin1String("log"))
        throw std::runtime_error("unknown method");
    const QVariantMap map = arguments.toMap();
    const QString line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1String(" [")
                         + map.value(QStringLiteral("tag")).toString() + QLatin1String("] ")
                         + maskSecrets(map.value(QStringLiteral("msg")).toString()) + QLatin1Char('\n');

    QFileInfo info(m_path);
    QDir().mkpath(info.absolutePath());
    // Rotation is checked before each write, so the file can pass the cap by one line. With the
    // default cap, a file of 1,048,576 bytes is moved to ".1" on the next call.
    if (info.exists() && info.size() >= m_cap) {
        const QString old = m_path + QLatin1String(".1");
        QFile::remove(old);
        QFile::rename(m_path, old);
    }
    QFile file(m_path);
    if (!file.open(QIODevice::Append | QIODevice::WriteOnly))
        throw std::runtime_error("log file not writable");
    // Restricts the file to owner read and write.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(line.toUtf8());
    return true;
}
