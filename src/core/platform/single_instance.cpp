/*
 * Decides whether this process owns a data folder by taking a lock file in it, and links the owner
 * with later starts through a local socket named from the folder. The owner listens on that socket
 * and emits raiseRequested when a later start sends the raise line. A later start that finds the
 * lock held connects, sends that line and reports running. A lock error other than a held lock
 * reports unknown.
 */
#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace {
constexpr int kAnswerMs = 2000;
const QByteArray kRaise = QByteArrayLiteral("raise\n");

class LocalSingleInstance final : public SingleInstance
{
public:
    explicit LocalSingleInstance(const QString &dataFolder)
        : m_folder(QDir(dataFolder).absolutePath()), m_lock(m_folder + QStringLiteral("/velkaran.lock"))
    {
        // Only a lock whose process is gone is stale; a client may run for days.
        m_lock.setStaleLockTime(0);
        // The name takes 24 hex digits of the SHA-256 of the absolute path, so each folder gets
        // its own socket and the name stays short.
        m_name = QStringLiteral("velkaran-")
                 + QString::fromLatin1(
                       QCryptographicHash::hash(m_folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
    }

    Claim claim() override
    {
        // Created first so that a run with no data folder yet can still make the lock file.
        QDir().mkpath(m_folder);
        if (m_lock.tryLock(0))
            return listen();
        // LockFailedError means another process holds the lock; any other error leaves the claim
        // undecided.
        if (m_lock.error() != QLockFile::LockFailedError) {
            m_reason = QStringLiteral("the lock %1 cannot be taken (error %2)")
                           .arg(m_folder + QStringLiteral("/velkaran.lock"))
                           .arg(int(m_lock.error()));
            return Claim::unknown;
        }
        qint64 pid = 0;
        QString host, app;
        m_lock.getLockInfo(&pid, &host, &app);
        QLocalSocket socket;
        socket.connectToServer(m_name);
        // Each step waits at most kAnswerMs; asked is true only when the whole raise line was
        // written.
        const bool asked = socket.waitForConnected(kAnswerMs) && socket.write(kRaise) == kRaise.size()
                           && socket.waitForBytesWritten(kAnswerMs);
        socket.disconnectFromServer();
        m_reason = QStringLiteral("another client (pid %1) uses %2%3")
                       .arg(pid)
                       .arg(m_folder,
                            asked ? QStringLiteral("; it was asked to come to the front")
                                  : QStringLiteral("; it did not answer: ") + socket.errorString());
        // running is returned whether or not the owner answered; the reason records which.
        return Claim::running;
    }

    QString reason() const override { return m_reason; }

private:
    Claim listen()
    {
        // The lock is ours, so a socket left under the name belongs to a client that died.
        QLocalServer::removeServer(m_name);
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        // A failed listen still leaves this process the owner, since the lock is held; only raise
        // requests from later starts are lost.
        if (!m_server.listen(m_name)) {
            m_reason = QStringLiteral("this client holds %1; later starts cannot reach it: %2")
                           .arg(m_folder, m_server.errorString());
            return Claim::claimed;
        }
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                    // Looks for the word without its newline anywhere in the bytes read.
                    if (socket->readAll().contains(kRaise.trimmed()))
                        emit raiseRequested();
                });
            }
        });
        m_reason = QStringLiteral("this client holds %1").arg(m_folder);
        return Claim::claimed;
    }

    QString m_folder;
    QLockFile m_lock;
    QString m_name;
    QLocalServer m_server;
    QString m_reason;
};
} // namespace

std::unique_ptr<SingleInstance> makeSingleInstance(const QString &dataFolder)
{
    return std::make_unique<LocalSingleInstance>(dataFolder);
}
