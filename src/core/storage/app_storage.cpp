#include "storage/app_storage.h"

#include "storage/encrypted_file_store.h"
#include "storage/store_key_provider.h"

#include <QStandardPaths>

std::unique_ptr<AppStorage> AppStorage::openDefault()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const bool useKeychain = qEnvironmentVariable("VELKARAN_KEYSTORE") != QLatin1String("file");
    return openAt(folder + QLatin1Char('/') + QLatin1String(kStoreFileName), useKeychain);
}

std::unique_ptr<AppStorage> AppStorage::openAt(const QString &storePath, bool useKeychain)
{
    StoreKeyOptions options;
    options.useKeychain = useKeychain;
    const StoreKey key = obtainStoreKey(storePath, options);
    if (key.key.isEmpty())
        return std::make_unique<AppStorage>(EncryptedFileStore::unavailable(storePath, key.error));
    return std::make_unique<AppStorage>(std::make_unique<EncryptedFileStore>(storePath, key.key, key.source));
}
