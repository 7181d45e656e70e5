#pragma once

#include "storage/secure_store.h"

#include <memory>

// Holds the one handle to the store that both accessors share.
class AppStorage
{
public:
    static constexpr const char *kStoreFileName = "velkaran.store";

    explicit AppStorage(std::unique_ptr<SecureStore> store) : m_store(std::move(store)) {}

    // The store in the user's application data folder, keyed by the keychain or the key file
    // (VELKARAN_KEYSTORE=file skips the keychain).
    static std::unique_ptr<AppStorage> openDefault();
    static std::unique_ptr<AppStorage> openAt(const QString &storePath, bool useKeychain);

    SecureStore &store() { return *m_store; }

private:
    std::unique_ptr<SecureStore> m_store;
};
