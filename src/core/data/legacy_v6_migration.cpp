/*
 * Imports, once per installation, the login saved by the earlier client in a JSON file in the
 * profile folder, handing it to StorageService. run checks for a marker file first, then whether a
 * line was ever activated, then reads and validates the file. The marker is written after an
 * import, or when activation makes the import pointless. It is not written when the store cannot
 * be read, the file is absent, or a field is missing, so those cases are tried again on a later
 * run. Errors thrown as std::exception are caught and logged.
 */
#include "data/legacy_v6_migration.h"

#include "log/console.h"
#include "storage/storage_service.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace {
// Turns a JSON value into trimmed text, so a number or boolean in the file still counts. For
// example, 1234 becomes "1234" (printed with 17 significant digits). Null or a missing key gives
// an empty string, which makes run reject the file.
QString field(const QJsonObject &object, const char *key)
{
    const QJsonValue v = object.value(QLatin1String(key));
    if (v.isString())
        return v.toString().trimmed();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17).trimmed();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}
} // namespace

bool LegacyV6Migration::markerExists() const
{
    return QFile::exists(m_dataFolder + QLatin1Char('/') + QLatin1String(kMarkerFileName));
}

void LegacyV6Migration::writeMarker() const
{
    // Creates the data folder if it is missing before opening the marker. A failed open leaves no
    // marker, so the import is attempted again on the next run.
    QDir().mkpath(m_dataFolder);
    QFile marker(m_dataFolder + QLatin1Char('/') + QLatin1String(kMarkerFileName));
    if (marker.open(QIODevice::WriteOnly))
        marker.write("1\n");
}

void LegacyV6Migration::run()
{
    try {
        if (markerExists())
            return;
        // Once a line has been signed in on this installation the legacy login is never wanted again,
        // whether or not a legacy file exists yet.
        const StoreResult<bool> activated = m_storage.isActivated();
        // An unreadable store returns without a marker, so the decision is made again later.
        if (!activated.ok()) {
            consoleLine(QStringLiteral("[V6-MIGRATION] skipped: the store cannot be read"));
            return;
        }
        if (activated.value) {
            writeMarker();
            return;
        }
        // Without USERPROFILE there is nowhere to look, and nothing is marked.
        const QString profile = qEnvironmentVariable("USERPROFILE");
        if (profile.isEmpty())
            return;
        // The old client lived on Windows ("<profile>\.velkaran6.json"); use this system's separator.
        const QString path = QDir(profile).filePath(QStringLiteral(".velkaran6.json"));
        QFile file(path);
        if (!file.exists())
            return;
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        // A login file is a few hundred bytes; anything huge is not one.
        constexpr qint64 kMaxBytes = 1024 * 1024;
        // The size, parse and open failures all throw and end in the catch below with their
        // message.
        if (file.size() > kMaxBytes)
            throw std::runtime_error("file too large");
        QJsonParseError parseError{};
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
        if (parseError.error != QJsonParseError::NoError)
            throw std::runtime_error(parseError.errorString().toStdString());
        // Valid JSON that is not an object is dropped silently and, like missing fields, leaves no
        // marker.
        if (!doc.isObject())
            return;
        const QJsonObject root = doc.object();
        const QString username = field(root, "username");
        const QString password = field(root, "password");
        const QString server = field(root, "_server");
        if (username.isEmpty() || password.isEmpty() || server.isEmpty())
            return;
        // Only an auth_type of "xtream" sets auth_method to credentials; other types leave that
        // setting untouched.
        m_storage.saveCredentials(server, username, password);
        const QString authType = field(root, "auth_type");
        if (authType == QLatin1String("xtream"))
            m_storage.writeSetting(QStringLiteral("auth_method"), QStringLiteral("credentials"));
        // The marker is written only after the credentials have been handed to storage.
        writeMarker();
        consoleLine(QStringLiteral("[V6-MIGRATION] login imported (") + authType + QLatin1Char(')'));
    } catch (const std::exception &error) {
        consoleLine(QStringLiteral("[V6-MIGRATION] skipped: ") + QString::fromUtf8(error.what()));
    }
}
