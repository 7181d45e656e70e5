/*
 * Prints store failures without repeating the same message twice in a row, and maps an exception
 * to the StoreFailure callers act on.
 */
#include "storage/store_result.h"

#include "log/console.h"
#include "storage/encrypted_file_store.h"

void StoreFailureLog::failed(const QString &what, const std::exception &error)
{
    const QString text = QString::fromUtf8(error.what());
    if (text == m_last)
        return;
    m_last = text;
    consoleLine(m_prefix + what + QStringLiteral(" failed: ") + text);
}

StoreFailure storeFailureOf(const std::exception &error)
{
    const auto *store = dynamic_cast<const StoreError *>(&error);
    // Only a StoreError whose code is kKeychainCode maps to keychainLocked. Anything else is
    // failed.
    if (store && store->code() == QLatin1String(EncryptedFileStore::kKeychainCode))
        return StoreFailure::keychainLocked;
    return StoreFailure::failed;
}
