#pragma once

#include "storage/store_cache.h"

#include <QMap>
#include <QString>

#include <optional>

class AppStorage;

// The accessor for the stored line, the signed-in flag and the "setting_" values, with its own
// memory cache (absence is remembered too) and the once-per-process wipe on undecryptable data.
// Nothing here throws: reads hand back what failed with the value, writes print their failures and
// say whether the store kept the value (a failed one reads back as what the store holds).
class StorageService
{
public:
    static constexpr const char *kServer = "s_url";
    static constexpr const char *kUsername = "s_usr";
    static constexpr const char *kPassword = "s_pwd";
    static constexpr const char *kActivated = "activated";
    static constexpr const char *kSettingPrefix = "setting_";

    explicit StorageService(AppStorage &storage) : m_storage(storage), m_cache(storage, QStringLiteral("StorageService: ")) {}

    // True when all four keys were stored; the signed-in flag is written last, and only after the line.
    bool saveCredentials(const QString &server, const QString &username, const QString &password);
    // Exactly the keys "server", "username", "password"; absent values are "".
    StoreResult<QMap<QString, QString>> getCredentials();
    StoreResult<bool> isActivated();
    StoreRead readSetting(const QString &name);
    bool writeSetting(const QString &name, const QString &value);
    // Deletes every key of the store (sign-out) and empties every cache above it. A store that cannot
    // be emptied is removed from the device instead (AppStorage::discard). False when neither
    // worked; the caches then stay as they were.
    [[nodiscard]] bool clear();
    // Forgets the signed-in line only: the login keys and the signed-in flag. The user's data and
    // settings stay. In this process the line reads as absent even if the store could not delete it.
    void clearSignIn();
    // Pre-reads the login keys; the first failure met, none when all answered.
    [[nodiscard]] StoreFailure warmup();
    // Obtains the store's key again and reopens the store in place (AppStorage::reopen), then
    // pre-reads the login keys: none when the store answers now.
    [[nodiscard]] StoreFailure reopen();

    bool wipedOnce() const { return m_wipedOnce; }

private:
    StoreRead _safeRead(const QString &key);
    bool _safeWrite(const QString &key, const QString &value);
    void wipeStore();
    bool wipeOnceFor(const QString &key);

    AppStorage &m_storage;
    StoreCache m_cache;
    bool m_wipedOnce = false;
};
