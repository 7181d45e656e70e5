#pragma once

#include "support/temp_store.h"

#include "platform/clock.h"
#include "storage/secure_storage_helper.h"

#include <QStringList>

// The real encrypted store underneath, with switches for the failures a disk can have.
class FlakyStore final : public SecureStore
{
public:
    explicit FlakyStore(SecureStore &inner) : m_inner(inner) {}
    std::optional<QString> read(const QString &key) override
    {
        if (failReads)
            throw StoreError(QStringLiteral("io"), QStringLiteral("device not ready"));
        return m_inner.read(key);
    }
    void write(const QString &key, const QString &value) override
    {
        if (failWrites)
            throw StoreError(QStringLiteral("io"), QStringLiteral("disk full"));
        m_inner.write(key, value);
    }
    void remove(const QString &key) override { m_inner.remove(key); }
    void removeAll() override { m_inner.removeAll(); }

    bool failReads = false;
    bool failWrites = false;

private:
    SecureStore &m_inner;
};

struct DataFixture
{
    TempStore temp;
    FlakyStore *flaky = nullptr; // owned by storage
    std::unique_ptr<AppStorage> storage;
    std::unique_ptr<SecureStorageHelper> helper;
    ManualClock clock{QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC)};

    DataFixture() { restart(); }

    // A fresh accessor (empty cache) on the same file, as after a restart of the application.
    void restart()
    {
        helper.reset();
        auto store = std::make_unique<FlakyStore>(*temp.file);
        flaky = store.get();
        storage = std::make_unique<AppStorage>(std::move(store));
        helper = std::make_unique<SecureStorageHelper>(*storage);
    }

    // Puts a raw text under key in the file itself and restarts so nothing is cached.
    void storeRaw(const QString &key, const QString &text)
    {
        temp.file->write(key, text);
        restart();
    }
    std::optional<QString> raw(const QString &key) { return temp.file->read(key); }
};
