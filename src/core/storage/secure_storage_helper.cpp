#include "storage/secure_storage_helper.h"

#include "storage/app_storage.h"

std::optional<QString> SecureStorageHelper::safeRead(const QString &key)
{
    const auto cached = m_cache.constFind(key);
    if (cached != m_cache.constEnd())
        return *cached;
    try {
        const std::optional<QString> value = m_storage.store().read(key);
        m_cache.insert(key, value);
        return value;
    } catch (const std::exception &error) {
        if (!looksLikeBadCipher(error))
            throw;
        try {
            m_storage.store().remove(key);
        } catch (const std::exception &) {
        }
        m_cache.insert(key, std::nullopt);
        return std::nullopt;
    }
}

void SecureStorageHelper::safeWrite(const QString &key, const QString &value)
{
    m_cache.insert(key, value);
    try {
        m_storage.store().write(key, value);
    } catch (const std::exception &error) {
        if (!looksLikeBadCipher(error))
            return;
        try {
            m_storage.store().remove(key);
            m_storage.store().write(key, value);
        } catch (const std::exception &) {
        }
    }
}
