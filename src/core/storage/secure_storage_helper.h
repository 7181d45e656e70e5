#pragma once

#include "storage/store_result.h"

#include <QHash>
#include <QString>

#include <optional>

class AppStorage;

// The second accessor, used by the preference and user-data services: its own cache, and an
// undecryptable value costs only that key. Nothing here throws.
class SecureStorageHelper
{
public:
    explicit SecureStorageHelper(AppStorage &storage) : m_storage(storage) {}

    StoreRead safeRead(const QString &key);
    void safeWrite(const QString &key, const QString &value);

    // The store's generation (AppStorage::generation): services keeping something read through this
    // accessor in memory drop it when this moves.
    quint64 generation() const;

private:
    void followStore();

    AppStorage &m_storage;
    QHash<QString, std::optional<QString>> m_cache;
    quint64 m_cacheGeneration = 0;
    StoreFailureLog m_failures{QStringLiteral("SecureStorageHelper: ")};
};

// Something a service derived from the store and keeps in memory, valid for one generation of the
// store only.
template<typename T>
class StoreBound
{
public:
    const T *get(const SecureStorageHelper &store) const
    {
        return m_value && m_generation == store.generation() ? &*m_value : nullptr;
    }
    void set(const SecureStorageHelper &store, T value)
    {
        m_value = std::move(value);
        m_generation = store.generation();
    }

private:
    std::optional<T> m_value;
    quint64 m_generation = 0;
};
