/*
 * Starts a dbus-daemon child process as a private session bus and exposes the address it prints.
 * Call start() first; address() stays empty until start() succeeds. The destructor kills the
 * daemon and waits up to 5 s for it to exit.
 */
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

// A private session bus for one test (dbus-daemon from scripts/install-deps), ended with it.
class SessionBus
{
public:
    ~SessionBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

    // "" when the daemon started, else why not.
    QString start()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return QStringLiteral("missing tool: dbus-daemon (package dbus-daemon); run scripts/install-deps");
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!m_daemon.waitForStarted(10000))
            return QStringLiteral("dbus-daemon did not start");
        // With --print-address the daemon writes its address as one line on stdout; the loop
        // waits, up to 10 s per read, until a whole line is available.
        while (!m_daemon.canReadLine()) {
            if (!m_daemon.waitForReadyRead(10000))
                return QStringLiteral("dbus-daemon printed no address");
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        return m_address.isEmpty() ? QStringLiteral("dbus-daemon printed an empty address") : QString();
    }

    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};
