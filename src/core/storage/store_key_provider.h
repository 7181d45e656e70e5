#pragma once

#include <QByteArray>
#include <QString>

// Finds the key of the store: the system keychain (Secret Service, Credential Manager) when it answers
// within kKeychainTimeoutMs, else a 0600 key file beside the store. The store file records which of
// the two made it; a store made with the keychain is never reopened with a new key just because the
// keychain is locked or slow at this start: the key is then reported missing instead.
struct StoreKey
{
    QByteArray key;      // empty when no key could be had
    QString source;      // "keychain" or "file"
    QString error;       // why the key is missing
};

struct StoreKeyOptions
{
    static constexpr int kKeychainTimeoutMs = 3000;
    int keychainTimeoutMs = kKeychainTimeoutMs;
    bool useKeychain = true; // false: key file only (tests, and VELKARAN_KEYSTORE=file)
    QString keychainService = QStringLiteral("velkaran-player");
};

StoreKey obtainStoreKey(const QString &storePath, const StoreKeyOptions &options);

// The key file beside a store file.
QString storeKeyFilePath(const QString &storePath);
