#pragma once

#include "storage/store_result.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class AppStorage;

// What both store accessors share: a read-through memory cache (absence is remembered too) that is
// emptied whenever the store's contents are reset, and the one way a value that no longer decrypts is
// met. The owner decides the recovery; after a recovery the key reads as absent and a write is made
// once more.
class StoreCache
{
public:
    // Called with the key whose value does not decrypt; false leaves the error a plain failure.
    using Recovery = std::function<bool(const QString &key)>;

    StoreCache(AppStorage &storage, QString logPrefix) : m_storage(storage), m_failures(std::move(logPrefix)) {}

    StoreRead read(const QString &key, const Recovery &recover);
    // True when the store kept the value. After a failure the cache holds nothing for the key, so the
    // next read returns what the store really has, not the value that was never saved.
    bool write(const QString &key, const QString &value, const Recovery &recover);

    // Drops the cache when the store's contents were reset since it was filled.
    void followStore();
    bool holds(const QString &key) const { return m_cache.contains(key); }
    void remember(const QString &key, std::optional<QString> value) { m_cache.insert(key, std::move(value)); }
    StoreFailureLog &failures() { return m_failures; }

private:
    AppStorage &m_storage;
    QHash<QString, std::optional<QString>> m_cache;
    quint64 m_generation = 0;
    StoreFailureLog m_failures;
};
