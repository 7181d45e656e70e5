#pragma once

#include "storage/app_storage.h"
#include "storage/encrypted_file_store.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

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

    // Every later write of this handle fails as a full disk would: the new file is written and synced,
    // and then cannot take the old one's place.
    void failWrites(bool on)
    {
        file->setBeforeRenameHook(on ? std::function<void()>([] {
            throw StoreError(QStringLiteral("io"), QStringLiteral("cannot replace the store"),
                             QStringLiteral("No space left on device"));
        })
                                     : std::function<void()>());
    }
};

// Marks a file immutable while it lives (chattr +i): nobody, root included, can replace or delete it.
class ImmutableFile
{
public:
    explicit ImmutableFile(const QString &path) : m_path(path) { m_ok = set(true); }
    ~ImmutableFile()
    {
        if (m_ok)
            set(false);
    }
    ImmutableFile(const ImmutableFile &) = delete;
    ImmutableFile &operator=(const ImmutableFile &) = delete;
    bool ok() const { return m_ok; }

private:
    bool set(bool on)
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QString m_path;
    bool m_ok = false;
};
