#pragma once

#include <QHash>
#include <QMap>
#include <QString>

#include <optional>

class AppStorage;

// The accessor for the stored line, the signed-in flag and the "setting_" values, with its own
// memory cache (absence is remembered too) and the once-per-process wipe on undecryptable data.
// Reads throw StoreError for any failure but the first cipher failure; writes never throw.
class StorageService
{
public:
    static constexpr const char *kServer = "s_url";
    static constexpr const char *kUsername = "s_usr";
    static constexpr const char *kPassword = "s_pwd";
    static constexpr const char *kActivated = "activated";
    static constexpr const char *kSettingPrefix = "setting_";

    explicit StorageService(AppStorage &storage) : m_storage(storage) {}

    void saveCredentials(const QString &server, const QString &username, const QString &password);
    // Exactly the keys "server", "username", "password"; absent values are "".
    QMap<QString, QString> getCredentials();
    bool isActivated();
    std::optional<QString> readSetting(const QString &name);
    void writeSetting(const QString &name, const QString &value);
    void clear();
    void warmup();

    bool wipedOnce() const { return m_wipedOnce; }

private:
    std::optional<QString> _safeRead(const QString &key);
    void _safeWrite(const QString &key, const QString &value);
    void wipeStore();

    AppStorage &m_storage;
    QHash<QString, std::optional<QString>> m_cache;
    bool m_wipedOnce = false;
};
