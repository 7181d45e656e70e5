#include "storage/store_key_provider.h"

#include "log/console.h"
#include "storage/encrypted_file_store.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <qt6keychain/keychain.h>
#include <sodium.h>

#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr auto kKeychainEntry = "store-key";
constexpr auto kKeyFileName = "store.key";

enum class KeychainOutcome { Found, NotFound, Failed };

struct KeychainResult
{
    KeychainOutcome outcome = KeychainOutcome::Failed;
    QByteArray key;
    QString error;
};

// Runs a keychain job with our own limit: a locked keyring may open a prompt and never finish.
bool runJob(QKeychain::Job *job, int timeoutMs)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished)
        loop.exec();
    return finished;
}

KeychainResult readKeychain(const StoreKeyOptions &options)
{
    auto *job = new QKeychain::ReadPasswordJob(options.keychainService);
    job->setAutoDelete(true);
    job->setKey(QLatin1String(kKeychainEntry));
    KeychainResult result;
    if (!runJob(job, options.keychainTimeoutMs)) {
        result.error = QStringLiteral("the keychain did not answer in time");
        return result; // the job deletes itself if it ever finishes
    }
    if (job->error() == QKeychain::NoError && job->binaryData().size() == EncryptedFileStore::kKeyBytes) {
        result.outcome = KeychainOutcome::Found;
        result.key = job->binaryData();
    } else if (job->error() == QKeychain::EntryNotFound || job->error() == QKeychain::NoError) {
        // A damaged entry opens nothing, as a lost one: a fresh key lets the store's recovery run.
        result.outcome = KeychainOutcome::NotFound;
    } else {
        result.error = job->errorString();
    }
    return result;
}

bool writeKeychain(const StoreKeyOptions &options, const QByteArray &key)
{
    auto *job = new QKeychain::WritePasswordJob(options.keychainService);
    job->setAutoDelete(true);
    job->setKey(QLatin1String(kKeychainEntry));
    job->setBinaryData(key);
    return runJob(job, options.keychainTimeoutMs) && job->error() == QKeychain::NoError;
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
        if (key.size() == EncryptedFileStore::kKeyBytes)
            return {key, QStringLiteral("file"), {}};
        // A damaged key file cannot open the store; a fresh key lets the store's recovery run.
    } else if (file.exists()) {
        return {{}, QStringLiteral("file"), QStringLiteral("the key file cannot be read: ") + file.errorString()};
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray key = newKey();
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, key.constData(), size_t(key.size())) != key.size() || ::fsync(fd) != 0) {
        if (fd >= 0)
            ::close(fd);
        return {{}, QStringLiteral("file"), QStringLiteral("the key file cannot be written")};
    }
    ::close(fd);
    return {key, QStringLiteral("file"), {}};
}
} // namespace

QString storeKeyFilePath(const QString &storePath)
{
    return QFileInfo(storePath).absolutePath() + QLatin1Char('/') + QLatin1String(kKeyFileName);
}

StoreKey obtainStoreKey(const QString &storePath, const StoreKeyOptions &options)
{
    if (sodium_init() < 0)
        return {{}, {}, QStringLiteral("libsodium could not be initialised")};

    const QString recorded = EncryptedFileStore::recordedKeySource(storePath);
    StoreKey result;
    if (recorded == QLatin1String("keychain")) {
        const KeychainResult kc = readKeychain(options);
        if (kc.outcome == KeychainOutcome::Found) {
            result = {kc.key, QStringLiteral("keychain"), {}};
        } else if (kc.outcome == KeychainOutcome::NotFound) {
            // The keychain answers but has lost the key: the store can never be opened again. A new
            // key the keychain will not keep would cost the store at every start; the key file keeps it.
            const QByteArray key = newKey();
            result = writeKeychain(options, key) ? StoreKey{key, QStringLiteral("keychain"), {}} : fileKey(storePath);
        } else {
            result = {{}, QStringLiteral("keychain"), kc.error};
        }
    } else if (recorded.isEmpty() && options.useKeychain) {
        const KeychainResult kc = readKeychain(options);
        if (kc.outcome == KeychainOutcome::Found) {
            result = {kc.key, QStringLiteral("keychain"), {}};
        } else if (kc.outcome == KeychainOutcome::NotFound) {
            const QByteArray key = newKey();
            result = writeKeychain(options, key) ? StoreKey{key, QStringLiteral("keychain"), {}}
                                                 : fileKey(storePath);
        } else {
            result = fileKey(storePath);
        }
    } else {
        result = fileKey(storePath);
    }

    if (result.key.isEmpty())
        consoleLine(QStringLiteral("Store key: unavailable (") + result.error + QLatin1Char(')'));
    else if (result.source == QLatin1String("keychain"))
        consoleLine(QStringLiteral("Store key: system keychain"));
    else
        consoleLine(QStringLiteral("Store key: key file ") + storeKeyFilePath(storePath));
    return result;
}
