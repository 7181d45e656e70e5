#pragma once

#include "storage/store_cache.h"

#include <QString>

#include <optional>

class AppStorage;

// The second accessor, used by the preference and user-data services: its own cache, and an
// undecryptable value costs only that key. Nothing here throws.
class SecureStorageHelper
{
public:
    explicit SecureStorageHelper(AppStorage &storage)
        : m_storage(storage), m_cache(storage, QStringLiteral("SecureStorageHelper: "))
    {
    }

    StoreRead safeRead(const QString &key);
    // True when the store kept the value; a failure is printed, and later reads return what the store
    // holds.
    bool safeWrite(const QString &key, const QString &value);

    // The store's generation (AppStorage::generation): services keeping something read through this
    // accessor in memory drop it when this moves.
    quint64 generation() const;

private:
    bool forgetUndecryptable(const QString &key);

    AppStorage &m_storage;
    StoreCache m_cache;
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
