#pragma once

#include <QString>

class StorageService;

// One-time import of the login left by the previous generation of the client ("\.velkaran6.json"
// in USERPROFILE). Remembered with a marker file in the data folder rather than in the store, because
// a sign-out wipes the store and must not bring the old login back.
class LegacyV6Migration
{
public:
    static constexpr const char *kMarkerFileName = "v6_migration_done";

    LegacyV6Migration(StorageService &storage, QString dataFolder)
        : m_storage(storage), m_dataFolder(std::move(dataFolder))
    {
    }

    // Never throws.
    void run();

private:
    bool markerExists() const;
    void writeMarker() const;

    StorageService &m_storage;
    QString m_dataFolder;
};
