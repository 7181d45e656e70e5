#include "storage/storage_service.h"

#include "log/console.h"
#include "storage/app_storage.h"

void StorageService::wipeStore()
{
    m_wipedOnce = true;
    try {
        m_storage.store().removeAll();
    } catch (const std::exception &) {
    }
    m_cache.clear();
}

std::optional<QString> StorageService::_safeRead(const QString &key)
{
    const auto cached = m_cache.constFind(key);
    if (cached != m_cache.constEnd())
        return *cached;
    try {
        const std::optional<QString> value = m_storage.store().read(key);
        m_cache.insert(key, value);
        return value;
    } catch (const std::exception &error) {
        if (!looksLikeBadCipher(error) || m_wipedOnce)
            throw;
        consoleLine(QStringLiteral("StorageService: corrupted ciphertext for \"") + key
                    + QStringLiteral("\" — wiping"));
        wipeStore();
        m_cache.insert(key, std::nullopt);
        return std::nullopt;
    }
}

void StorageService::_safeWrite(const QString &key, const QString &value)
{
    m_cache.insert(key, value);
    try {
        m_storage.store().write(key, value);
    } catch (const std::exception &error) {
        if (looksLikeBadCipher(error) && !m_wipedOnce) {
            consoleLine(QStringLiteral("StorageService: write of \"") + key
                        + QStringLiteral("\" hit bad cipher — wiping and retrying"));
            wipeStore();
            m_cache.insert(key, value);
            try {
                m_storage.store().write(key, value);
            } catch (const std::exception &) {
            }
            return;
        }
        consoleLine(QStringLiteral("StorageService: write of \"") + key + QStringLiteral("\" failed: ")
                    + QString::fromUtf8(error.what()));
    }
}

void StorageService::saveCredentials(const QString &server, const QString &username, const QString &password)
{
    _safeWrite(QLatin1String(kServer), server);
    _safeWrite(QLatin1String(kUsername), username);
    _safeWrite(QLatin1String(kPassword), password);
    _safeWrite(QLatin1String(kActivated), QStringLiteral("true"));
}

QMap<QString, QString> StorageService::getCredentials()
{
    QMap<QString, QString> credentials;
    credentials.insert(QStringLiteral("server"), _safeRead(QLatin1String(kServer)).value_or(QString()));
    credentials.insert(QStringLiteral("username"), _safeRead(QLatin1String(kUsername)).value_or(QString()));
    credentials.insert(QStringLiteral("password"), _safeRead(QLatin1String(kPassword)).value_or(QString()));
    return credentials;
}

bool StorageService::isActivated()
{
    return _safeRead(QLatin1String(kActivated)) == QStringLiteral("true");
}

std::optional<QString> StorageService::readSetting(const QString &name)
{
    return _safeRead(QLatin1String(kSettingPrefix) + name);
}

void StorageService::writeSetting(const QString &name, const QString &value)
{
    _safeWrite(QLatin1String(kSettingPrefix) + name, value);
}

void StorageService::clear()
{
    try {
        m_storage.store().removeAll();
    } catch (const std::exception &) {
        return;
    }
    m_cache.clear();
}

void StorageService::warmup()
{
    for (const char *key : {kServer, kUsername, kPassword, kActivated}) {
        if (m_cache.contains(QLatin1String(key)))
            continue;
        try {
            _safeRead(QLatin1String(key));
        } catch (const std::exception &) {
        }
    }
}
