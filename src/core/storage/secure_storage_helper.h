#pragma once

#include <QHash>
#include <QString>

#include <optional>

class AppStorage;

// The second accessor, used by the preference and user-data services: its own cache, and an
// undecryptable value costs only that key.
class SecureStorageHelper
{
public:
    explicit SecureStorageHelper(AppStorage &storage) : m_storage(storage) {}

    // Throws StoreError for failures other than undecryptable data.
    std::optional<QString> safeRead(const QString &key);
    // Never throws.
    void safeWrite(const QString &key, const QString &value);

private:
    AppStorage &m_storage;
    QHash<QString, std::optional<QString>> m_cache;
};
