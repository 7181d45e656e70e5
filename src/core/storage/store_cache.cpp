/*
 * Implements the read-through cache shared by both accessors, emptied whenever AppStorage's
 * generation moves. Undecryptable errors go to the owner's recovery before they are reported.
 */
#include "storage/store_cache.h"

#include "storage/app_storage.h"
#include "storage/secure_store.h"

namespace {
QString quoted(const QString &key)
{
    return QLatin1Char('"') + key + QLatin1Char('"');
}
} // namespace

void StoreCache::followStore()
{
    if (m_generation == m_storage.generation())
        return;
    m_cache.clear();
    m_generation = m_storage.generation();
}

StoreRead StoreCache::read(const QString &key, const Recovery &recover)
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
        // Other errors, or a declined recovery, are printed and returned. Nothing is cached, so
        // the next read asks the store again.
        if (!looksLikeBadCipher(error) || !recover(key)) {
            m_failures.failed(QStringLiteral("read of ") + quoted(key), error);
            return {std::nullopt, storeFailureOf(error)};
        }
    }
    // The generation is checked again because the recovery may have reset the store, as
    // StorageService's wipe does. The absence is then cached under the new generation.
    followStore();
    m_cache.insert(key, std::nullopt);
    return {std::nullopt};
}

bool StoreCache::write(const QString &key, const QString &value, const Recovery &recover)
{
    followStore();
    try {
        m_storage.store().write(key, value);
        m_cache.insert(key, value);
        return true;
    } catch (const std::exception &error) {
        m_cache.remove(key);
        if (!looksLikeBadCipher(error) || !recover(key)) {
            m_failures.failed(QStringLiteral("write of ") + quoted(key), error);
            return false;
        }
    }
    // There is one retry after recovery. A second failure of any kind is printed and not recovered
    // again.
    followStore();
    try {
        m_storage.store().write(key, value);
        m_cache.insert(key, value);
        return true;
    } catch (const std::exception &error) {
        m_cache.remove(key);
        m_failures.failed(QStringLiteral("write of ") + quoted(key), error);
        return false;
    }
}
