#pragma once

#include <QByteArray>
#include <QString>

// Finds the key of the store: the system keychain (Secret Service, Credential Manager) when it answers
// within kTimeoutMs, else a 0600 key file beside the store. The store file records which of the two
// made it. A new key is made only for a store that does not exist yet: a store made with the keychain
// whose key cannot be had at this start (keychain locked, slow, or its entry missing because another
// keyring is unlocked) is reported as unavailable, never reopened with a new key that would cost it.
struct StoreKey
{
    QByteArray key;      // empty when no key could be had
    QString source;      // "keychain" or "file"
    QString error;       // why the key is missing
};

// What the key provider needs of the system keychain; tests put their own in its place, since no
// Secret Service runs where they do.
class Keychain
{
public:
    struct Answer
    {
        enum Outcome { found, notFound, failed };
        Outcome outcome = failed;
        QByteArray secret;
        QString error; // why it failed
    };

    virtual ~Keychain() = default;
    virtual Answer read() = 0;
    virtual bool write(const QByteArray &secret) = 0;
};

// QtKeychain, with our own time limit on every call: a locked keyring may open a prompt that never
// finishes.
class SystemKeychain final : public Keychain
{
public:
    static constexpr int kTimeoutMs = 3000;

    explicit SystemKeychain(QString service = QStringLiteral("velkaran-player"), int timeoutMs = kTimeoutMs)
        : m_service(std::move(service)), m_timeoutMs(timeoutMs)
    {
    }
    Answer read() override;
    bool write(const QByteArray &secret) override;

private:
    QString m_service;
    int m_timeoutMs;
};

// keychain null: the key file only (tests, and VELKARAN_KEYSTORE=file).
StoreKey obtainStoreKey(const QString &storePath, Keychain *keychain);

// The key file beside a store file.
QString storeKeyFilePath(const QString &storePath);
