#include "storage/secure_storage_helper.h"

#include "storage/app_storage.h"

quint64 SecureStorageHelper::generation() const
{
    return m_storage.generation();
}

void SecureStorageHelper::followStore()
{
    if (m_cacheGeneration == m_storage.generation())
        return;
    m_cache.clear();
    m_cacheGeneration = m_storage.generation();
}

StoreRead SecureStorageHelper::safeRead(const QString &key)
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
        if (!looksLikeBadCipher(error)) {
            m_failures.failed(QStringLiteral("read of \"") + key + QLatin1Char('"'), error);
            return {std::nullopt, storeFailureOf(error)};
        }
    }
    m_cache.insert(key, std::nullopt);
    try {
        m_storage.store().remove(key);
    } catch (const std::exception &error) {
        m_failures.failed(QStringLiteral("removal of the undecryptable \"") + key + QLatin1Char('"'), error);
    }
    return {std::nullopt};
}

void SecureStorageHelper::safeWrite(const QString &key, const QString &value)
{
    followStore();
    m_cache.insert(key, value);
    try {
        m_storage.store().write(key, value);
        return;
    } catch (const std::exception &error) {
        if (!looksLikeBadCipher(error)) {
            m_failures.failed(QStringLiteral("write of \"") + key + QLatin1Char('"'), error);
            return;
        }
    }
    try {
        m_storage.store().remove(key);
        m_storage.store().write(key, value);
    } catch (const std::exception &error) {
        m_failures.failed(QStringLiteral("write of \"") + key + QLatin1Char('"'), error);
    }
}
