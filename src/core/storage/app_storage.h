#pragma once

#include "storage/secure_store.h"
#include "storage/store_key_provider.h"

#include <functional>
#include <memory>

// Holds the one handle to the store that both accessors share.
class AppStorage
{
public:
    static constexpr const char *kStoreFileName = "velkaran.store";

    // A fixed handle: reopen() has nothing to obtain again.
    explicit AppStorage(std::unique_ptr<SecureStore> store);
    // The encrypted file at storePath, its key obtained through keychain (null: the key file only).
    AppStorage(QString storePath, std::unique_ptr<Keychain> keychain);

    // The store in the user's application data folder, keyed by the keychain or the key file
    // (VELKARAN_KEYSTORE=file skips the keychain).
    static std::unique_ptr<AppStorage> openDefault();

    SecureStore &store() { return *m_store; }

    // Obtains the store's key again (the keychain may have been unlocked meanwhile) and puts a new
    // handle on the same file in place of the old one. Never makes a new key for an existing store.
    void reopen();

    // Takes the store off the device (SecureStore::destroy) and opens a fresh, empty one in its place.
    // Throws what the removal threw; the handle is then unchanged.
    void discard();

    // Moves whenever the contents changed under the accessors' feet (emptied, signed out, reopened).
    // Every cache above the store remembers the generation it was filled in and drops what it holds
    // when it sees another, so nothing of an earlier account or an earlier handle is written back.
    quint64 generation() const { return m_generation; }
    void contentsReset() { ++m_generation; }

private:
    std::function<std::unique_ptr<SecureStore>()> m_open;
    std::unique_ptr<SecureStore> m_store;
    quint64 m_generation = 0;
};
