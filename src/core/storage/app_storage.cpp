/*
 * Opens the encrypted store file with a key obtained from the keychain or the key file, and keeps
 * the opening step as a function so the same path can be opened again. A key that cannot be
 * obtained yields a store that reports itself unavailable on use rather than no store. Every
 * reopen moves the generation so caches above drop what they hold.
 */
#include "storage/app_storage.h"

#include "storage/encrypted_file_store.h"

#include <QStandardPaths>

namespace {
std::unique_ptr<SecureStore> openFile(const QString &storePath, Keychain *keychain)
{
    const StoreKey key = obtainStoreKey(storePath, keychain);
    if (key.key.isEmpty()) {
        // The code tells a key that should have come from the keychain apart from any other
        // missing key.
        const QString code = key.source == QLatin1String("keychain") ? QLatin1String(EncryptedFileStore::kKeychainCode)
                                                                     : QStringLiteral("unavailable");
        return EncryptedFileStore::unavailable(storePath, code, key.error);
    }
    return std::make_unique<EncryptedFileStore>(storePath, key.key, key.source);
}
} // namespace

AppStorage::AppStorage(std::unique_ptr<SecureStore> store) : m_store(std::move(store)) {}

AppStorage::AppStorage(QString storePath, std::unique_ptr<Keychain> keychain)
    : m_open([storePath = std::move(storePath), keychain = std::shared_ptr<Keychain>(std::move(keychain))] {
          return openFile(storePath, keychain.get());
      }),
      m_store(m_open())
{
}

std::unique_ptr<AppStorage> AppStorage::openDefault()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    std::unique_ptr<Keychain> keychain;
    // Any value but "file", including none, uses the system keychain.
    if (qEnvironmentVariable("VELKARAN_KEYSTORE") != QLatin1String("file"))
        keychain = std::make_unique<SystemKeychain>();
    return std::make_unique<AppStorage>(folder + QLatin1Char('/') + QLatin1String(kStoreFileName), std::move(keychain));
}

void AppStorage::reopen()
{
    if (m_open)
        m_store = m_open();
    // The generation moves even for a fixed handle, where nothing is reopened.
    contentsReset();
}

void AppStorage::discard()
{
    // destroy throws before reopen runs, so a failed removal leaves both the handle and the
    // generation unchanged.
    m_store->destroy();
    reopen();
}
