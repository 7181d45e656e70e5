#pragma once

#include "storage/app_storage.h"
#include "storage/encrypted_file_store.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <memory>

// A real encrypted store in a temporary folder with a fixed key, and its two accessors' owner.
struct TempStore
{
    QTemporaryDir dir;
    QByteArray key = QByteArray(EncryptedFileStore::kKeyBytes, '\x2a');
    EncryptedFileStore *file = nullptr; // owned by storage
    std::unique_ptr<AppStorage> storage;

    TempStore() { reopen(); }

    QString path() const { return dir.filePath(QStringLiteral("velkaran.store")); }

    // A new handle on the same file, as the next start of the application would have.
    void reopen(const QByteArray &withKey = {})
    {
        auto store = std::make_unique<EncryptedFileStore>(path(), withKey.isEmpty() ? key : withKey,
                                                          QStringLiteral("file"));
        file = store.get();
        storage = std::make_unique<AppStorage>(std::move(store));
    }
};
