#pragma once

#include "storage/secure_store.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

// The store on disk: one file whose values are each sealed with XChaCha20-Poly1305 (the key name is
// the associated data, so values cannot be swapped between keys). Every change rewrites the file
// atomically: temporary file, fsync, rename, fsync of the folder.
//
// A file that cannot be parsed is treated as undecryptable: reads of keys it may have held fail with
// a "MAC check failed" error until they are deleted, rewritten or the whole store is wiped.
// A missing key (the keychain did not answer) makes every operation fail with a non-cipher error and
// leaves the file untouched, so a locked keychain never costs the user the store.
class EncryptedFileStore final : public SecureStore
{
public:
    static constexpr int kKeyBytes = 32;

    // keySource is recorded in the file ("keychain" or "file") so the next start knows where to look.
    EncryptedFileStore(QString path, QByteArray key, QString keySource);
    // A store whose key could not be obtained: every operation fails with code (kKeychainCode when the
    // keychain withheld it) and leaves the file as it is.
    static constexpr const char *kKeychainCode = "keychain";
    static std::unique_ptr<EncryptedFileStore> unavailable(QString path, QString code, QString reason);

    // Where the existing file says its key lives, or an empty string when there is no readable file.
    static QString recordedKeySource(const QString &path);

    std::optional<QString> read(const QString &key) override;
    void write(const QString &key, const QString &value) override;
    void remove(const QString &key) override;
    void removeAll() override;
    // Deletes the file, then its temporary file and the key file beside it: a store that cannot be
    // rewritten can often still be removed. Throws only when the store file stays. The handle then holds nothing; its key belongs to no file any
    // more, so the owner opens a new handle before writing again.
    void destroy() override;

    QString path() const { return m_path; }

    // Test hook: runs after the temporary file is written and synced, before it replaces the store.
    void setBeforeRenameHook(std::function<void()> hook) { m_beforeRename = std::move(hook); }

private:
    EncryptedFileStore() = default;
    void load();
    void ensureUsable() const;
    void persist();
    QByteArray seal(const QString &key, const QByteArray &plain) const;

    QString m_path;
    QByteArray m_key;
    QString m_keySource;
    QString m_unavailableCode = QStringLiteral("unavailable");
    QString m_unavailableReason;
    bool m_loaded = false;
    QString m_ioError;
    bool m_damaged = false;              // the file could not be parsed
    QSet<QString> m_settledWhileDamaged; // keys deleted or rewritten since
    QHash<QString, QByteArray> m_sealed; // key -> nonce || ciphertext
    std::function<void()> m_beforeRename;
};
