/*
 * Obtains the store's key. The source recorded in the store file decides between the keychain and
 * the key file. Only a store that is absent, or whose file gives no record, gets a new key, kept
 * in the keychain when possible and in the key file otherwise. Keychain calls run in a local event
 * loop with a time limit. A missing key comes back with an error text, and the outcome is printed.
 */
#include "storage/store_key_provider.h"

#include "log/console.h"
#include "platform/private_file.h"
#include "storage/encrypted_file_store.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <qt6keychain/keychain.h>
#include <sodium.h>

namespace {
constexpr auto kKeychainEntry = "store-key";
constexpr auto kKeyFileName = "store.key";

bool runJob(QKeychain::Job *job, int timeoutMs)
{
    QEventLoop loop;
    bool finished = false;
    // The connection's context is the loop, so a job that finishes after the timeout, once this
    // function has returned, no longer touches the flag or the loop.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // start may already have delivered finished. exec is skipped then, since a quit made before
    // exec would not stop a loop started afterwards.
    if (!finished)
        loop.exec();
    return finished;
}

QByteArray newKey()
{
    QByteArray key(EncryptedFileStore::kKeyBytes, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    return key;
}

StoreKey fileKey(const QString &storePath)
{
    const QString path = storeKeyFilePath(storePath);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readAll();
        // A key file of any other length falls through and is replaced by a new key.
        if (key.size() == EncryptedFileStore::kKeyBytes)
            return {key, QStringLiteral("file"), {}};
        // A damaged key file cannot open the store; a fresh key lets the store's recovery run.
    } else if (file.exists()) {
        // An existing but unreadable key file yields no key, rather than a new one that would
        // replace it.
        return {{}, QStringLiteral("file"), QStringLiteral("the key file cannot be read: ") + file.errorString()};
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray key = newKey();
    if (!PrivateFile::write(path, key, nullptr))
        return {{}, QStringLiteral("file"), QStringLiteral("the key file cannot be written")};
    return {key, QStringLiteral("file"), {}};
}

// A keychain answer that is not a whole key opens nothing, as a missing entry.
bool holdsKey(const Keychain::Answer &answer)
{
    return answer.outcome == Keychain::Answer::found && answer.secret.size() == EncryptedFileStore::kKeyBytes;
}

StoreKey existingKeychainStore(Keychain *keychain)
{
    // With no keychain, a store made with the keychain stays unavailable instead of being given a
    // file key.
    if (!keychain)
        return {{}, QStringLiteral("keychain"), QStringLiteral("the store was made with the system keychain")};
    const Keychain::Answer answer = keychain->read();
    if (holdsKey(answer))
        return {answer.secret, QStringLiteral("keychain"), {}};
    // A failed call passes on the keychain's own error. A missing entry, or a secret of the wrong
    // size, gets its own reason.
    if (answer.outcome == Keychain::Answer::failed)
        return {{}, QStringLiteral("keychain"), answer.error};
    return {{}, QStringLiteral("keychain"), QStringLiteral("the keychain holds no key for the store")};
}

StoreKey newStore(const QString &storePath, Keychain *keychain)
{
    // Only a store that does not exist yet gets here. The keychain is used when it answers; the
    // key file is used when the keychain fails or cannot keep the new key.
    if (!keychain)
        return fileKey(storePath);
    const Keychain::Answer answer = keychain->read();
    if (holdsKey(answer))
        return {answer.secret, QStringLiteral("keychain"), {}};
    if (answer.outcome == Keychain::Answer::failed)
        return fileKey(storePath);
    const QByteArray key = newKey();
    return keychain->write(key) ? StoreKey{key, QStringLiteral("keychain"), {}} : fileKey(storePath);
}
} // namespace

Keychain::Answer SystemKeychain::read()
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setAutoDelete(true);
    job->setKey(QLatin1String(kKeychainEntry));
    Answer answer;
    if (!runJob(job, m_timeoutMs)) {
        // outcome keeps its default, failed, so a timeout is reported like any other keychain
        // error.
        answer.error = QStringLiteral("the keychain did not answer in time");
        return answer; // the job deletes itself if it ever finishes
    }
    if (job->error() == QKeychain::NoError) {
        answer.outcome = Answer::found;
        answer.secret = job->binaryData();
    } else if (job->error() == QKeychain::EntryNotFound) {
        answer.outcome = Answer::notFound;
    } else {
        answer.error = job->errorString();
    }
    return answer;
}

bool SystemKeychain::write(const QByteArray &secret)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setAutoDelete(true);
    job->setKey(QLatin1String(kKeychainEntry));
    job->setBinaryData(secret);
    // A timeout counts as a failed write, and newStore then falls back to the key file.
    return runJob(job, m_timeoutMs) && job->error() == QKeychain::NoError;
}

QString storeKeyFilePath(const QString &storePath)
{
    return QFileInfo(storePath).absolutePath() + QLatin1Char('/') + QLatin1String(kKeyFileName);
}

StoreKey obtainStoreKey(const QString &storePath, Keychain *keychain)
{
    // sodium_init must succeed before newKey calls randombytes_buf. On failure even the source is
    // left empty.
    if (sodium_init() < 0)
        return {{}, {}, QStringLiteral("libsodium could not be initialised")};

    const QString recorded = EncryptedFileStore::recordedKeySource(storePath);
    StoreKey result;
    // An empty recorded source covers no store, a file that cannot be opened, or one that gives no
    // record. The unopenable case is kept apart below so it never gets a new key.
    if (recorded == QLatin1String("keychain")) {
        result = existingKeychainStore(keychain);
    } else if (recorded == QLatin1String("file")) {
        result = fileKey(storePath);
    } else if (QFileInfo::exists(storePath) && !QFile(storePath).open(QIODevice::ReadOnly)) {
        // A file that is there but cannot be read may well be readable at the next try: no new key for it.
        result = {{}, {}, QStringLiteral("the store file cannot be read")};
    } else {
        // No store yet, or a file too damaged to say how it was made (its contents are lost either way).
        result = newStore(storePath, keychain);
    }

    // An empty key is the only sign of failure, and the error text matters only then.
    if (result.key.isEmpty())
        consoleLine(QStringLiteral("Store key: unavailable (") + result.error + QLatin1Char(')'));
    else if (result.source == QLatin1String("keychain"))
        consoleLine(QStringLiteral("Store key: system keychain"));
    else
        consoleLine(QStringLiteral("Store key: key file ") + storeKeyFilePath(storePath));
    return result;
}
