#include "platform/private_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace PrivateFile {
namespace {
bool failed(QString *error)
{
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

// Puts the folder's entries (a rename) on disk: 0, or the errno of what failed. A file system that
// cannot sync a folder at all says so with EINVAL; there is nothing more to do on it.
int syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int failure = ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    return failure;
}
} // namespace

bool write(const QString &path, const QByteArray &bytes, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return failed(error);
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        failed(error);
        ::close(fd);
        ::unlink(name.constData());
        return false;
    }
    if (::close(fd) != 0) {
        failed(error);
        ::unlink(name.constData());
        return false;
    }
    return true;
}

bool replace(const QString &from, const QString &to, QString *error)
{
    const QByteArray fromName = QFile::encodeName(from);
    if (::rename(fromName.constData(), QFile::encodeName(to).constData()) != 0) {
        failed(error);
        ::unlink(fromName.constData());
        return false;
    }
    // Until the folder is synced the rename may not survive a power cut: the write is not done.
    if (const int failure = syncFolder(QFileInfo(to).absolutePath()); failure != 0) {
        errno = failure;
        return failed(error);
    }
    return true;
}

bool remove(const QString &path, QString *error)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return failed(error);
    return true;
}

} // namespace PrivateFile
