#include "storage/storage_service.h"

#include "log/console.h"
#include "storage/app_storage.h"

namespace {
QString quoted(const QString &key)
{
    return QLatin1Char('"') + key + QLatin1Char('"');
}
} // namespace

void StorageService::followStore()
{
    if (m_cacheGeneration == m_storage.generation())
        return;
    m_cache.clear();
    m_cacheGeneration = m_storage.generation();
}

void StorageService::wipeStore()
{
    m_wipedOnce = true;
    try {
        m_storage.store().removeAll();
    } catch (const std::exception &error) {
        m_failures.failed(QStringLiteral("wipe"), error);
    }
    m_storage.contentsReset();
    followStore();
}

StoreRead StorageService::_safeRead(const QString &key)
{
    followStore();
    const auto cached = m_cache.constFind(key);
    if (cached != m_cache.constEnd())
        return {*cached};
    try {
        const std::optional<QString> value = m_storage.store().read(key);
        m_failures.answered();
        m_cache.insert(key, value);
        return {value};
    } catch (const std::exception &error) {
        if (looksLikeBadCipher(error) && !m_wipedOnce) {
            consoleLine(QStringLiteral("StorageService: corrupted ciphertext for ") + quoted(key)
                        + QStringLiteral(" — wiping"));
            wipeStore();
            m_cache.insert(key, std::nullopt);
            return {std::nullopt};
        }
        m_failures.failed(QStringLiteral("read of ") + quoted(key), error);
        return {std::nullopt, storeFailureOf(error)};
    }
}

void StorageService::_safeWrite(const QString &key, const QString &value)
{
    followStore();
    m_cache.insert(key, value);
    try {
        m_storage.store().write(key, value);
        return;
    } catch (const std::exception &error) {
        if (!looksLikeBadCipher(error) || m_wipedOnce) {
            consoleLine(QStringLiteral("StorageService: write of ") + quoted(key) + QStringLiteral(" failed: ")
                        + QString::fromUtf8(error.what()));
            return;
        }
    }
    consoleLine(QStringLiteral("StorageService: write of ") + quoted(key)
                + QStringLiteral(" hit bad cipher — wiping and retrying"));
    wipeStore();
    m_cache.insert(key, value);
    try {
        m_storage.store().write(key, value);
    } catch (const std::exception &error) {
        consoleLine(QStringLiteral("StorageService: write of ") + quoted(key) + QStringLiteral(" failed: ")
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

StoreResult<QMap<QString, QString>> StorageService::getCredentials()
{
    StoreResult<QMap<QString, QString>> result;
    for (const auto &[name, key] : {std::pair{"server", kServer}, std::pair{"username", kUsername},
                                    std::pair{"password", kPassword}}) {
        const StoreRead read = _safeRead(QLatin1String(key));
        result.value.insert(QLatin1String(name), read.value.value_or(QString()));
        if (result.ok())
            result.failure = read.failure;
    }
    return result;
}

StoreResult<bool> StorageService::isActivated()
{
    const StoreRead read = _safeRead(QLatin1String(kActivated));
    return {read.value == QStringLiteral("true"), read.failure};
}

StoreRead StorageService::readSetting(const QString &name)
{
    return _safeRead(QLatin1String(kSettingPrefix) + name);
}

void StorageService::writeSetting(const QString &name, const QString &value)
{
    _safeWrite(QLatin1String(kSettingPrefix) + name, value);
}

bool StorageService::clear()
{
    try {
        m_storage.store().removeAll();
    } catch (const std::exception &error) {
        consoleLine(QStringLiteral("StorageService: clear failed: ") + QString::fromUtf8(error.what()));
        return false;
    }
    m_storage.contentsReset();
    followStore();
    return true;
}

void StorageService::clearSignIn()
{
    m_storage.contentsReset();
    followStore();
    for (const char *key : {kActivated, kServer, kUsername, kPassword}) {
        m_cache.insert(QLatin1String(key), std::nullopt);
        try {
            m_storage.store().remove(QLatin1String(key));
        } catch (const std::exception &error) {
            consoleLine(QStringLiteral("StorageService: removal of ") + quoted(QLatin1String(key))
                        + QStringLiteral(" failed: ") + QString::fromUtf8(error.what()));
        }
    }
}

StoreFailure StorageService::warmup()
{
    followStore();
    StoreFailure first = StoreFailure::none;
    for (const char *key : {kServer, kUsername, kPassword, kActivated}) {
        if (m_cache.contains(QLatin1String(key)))
            continue;
        const StoreFailure failure = _safeRead(QLatin1String(key)).failure;
        if (first == StoreFailure::none)
            first = failure;
    }
    return first;
}

StoreFailure StorageService::reopen()
{
    m_storage.reopen();
    return warmup();
}
