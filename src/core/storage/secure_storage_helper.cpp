/*
 * Routes reads and writes through this accessor's StoreCache. Its recovery deletes only the key
 * whose value no longer decrypts.
 */
#include "storage/secure_storage_helper.h"

#include "storage/app_storage.h"

quint64 SecureStorageHelper::generation() const
{
    return m_storage.generation();
}

bool SecureStorageHelper::forgetUndecryptable(const QString &key)
{
    try {
        m_storage.store().remove(key);
    } catch (const std::exception &error) {
        m_cache.failures().failed(QStringLiteral("removal of the undecryptable \"") + key + QLatin1Char('"'), error);
    }
    // This returns true even when the removal threw, so the cache still reads the key as absent,
    // or writes it once more.
    return true;
}

StoreRead SecureStorageHelper::safeRead(const QString &key)
{
    return m_cache.read(key, [this](const QString &k) { return forgetUndecryptable(k); });
}

bool SecureStorageHelper::safeWrite(const QString &key, const QString &value)
{
    return m_cache.write(key, value, [this](const QString &k) { return forgetUndecryptable(k); });
}
