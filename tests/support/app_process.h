#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "support/input_hook.h"

// The real binary in a throw-away home, its output collected while a test drives it.
class AppProcess
{
public:
    QProcess process;
    QByteArray out;
    // A trap known to lose the focus in this run, to be fixed elsewhere: its loss is an expected failure.
    QString knownTrap;

    // A private home and profile, the file key store, no session bus, and the caller's display.
    static QProcessEnvironment environment(const QTemporaryDir &home, const QTemporaryDir &profile)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("USERPROFILE"), profile.path());
        env.insert(QStringLiteral("VELKARAN_KEYSTORE"), QStringLiteral("file"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        env.insert(QStringLiteral("VELKARAN_TRACE_FOCUS"), QStringLiteral("1"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return env;
    }

    // Every outside address the client reaches (portals, latency probes, update server) on one server.
    static void pointAt(QProcessEnvironment &env, const QString &baseUrl)
    {
        for (const char *name : {"VELKARAN_DISCOVERY_PORTAL", "VELKARAN_CONFIG_PORTAL", "VELKARAN_LATENCY_PROBES",
                                 "VELKARAN_UPDATE_SERVER"})
            env.insert(QLatin1String(name), baseUrl);
    }

    bool start(const QString &binary, const QProcessEnvironment &env,
               QProcess::ProcessChannelMode channels = QProcess::MergedChannels)
    {
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(channels);
        process.start(binary, {});
        XDriver::beforeInput() = [this] {
            read();
            m_stepStart = out.size();
        };
        return process.waitForStarted(10000);
    }

    // Collects output until the line shows up, the process ends or the time is up. Only what the client
    // printed since the last key or text sent counts: a step's wait is never met by an earlier step.
    bool waitFor(const QByteArray &line, int ms)
    {
        (void)QTest::qWaitFor([&] { return read().indexOf(line, m_stepStart) >= 0 || process.state() == QProcess::NotRunning; }, ms);
        return read().indexOf(line, m_stepStart) >= 0;
    }

    // The control that has the keyboard focus, as the binary reports it with VELKARAN_TRACE_FOCUS.
    QByteArray focused()
    {
        const QByteArray &all = read();
        const qsizetype at = all.lastIndexOf("[FOCUS] ");
        if (at < 0)
            return {};
        const qsizetype end = all.indexOf('\n', at);
        return all.mid(at + 8, end < 0 ? -1 : end - at - 8).trimmed();
    }

    // Waits until the focus is on that control, so the next key reaches it.
    bool waitForFocus(const QByteArray &name, int ms = 20000)
    {
        (void)QTest::qWaitFor([&] { return focused() == name || process.state() == QProcess::NotRunning; }, ms);
        return focused() == name;
    }

    // The lines no run may print: a lost focus, or a QML error (a view reading a model that went away,
    // a name that does not exist).
    QStringList problems()
    {
        static const QRegularExpression pattern(
            QStringLiteral("\\[FOCUS-LOST\\]|TypeError:|ReferenceError:|Cannot read property|Cannot call method"));
        QStringList found;
        for (const QByteArray &line : read().split('\n')) {
            const QString text = QString::fromUtf8(line);
            if (pattern.match(text).hasMatch())
                found << text;
        }
        return found;
    }

    const QByteArray &read()
    {
        out += process.readAllStandardOutput();
        return out;
    }

    // Ends the binary and keeps all it wrote as logs/<test function>.log in the build tree, where a
    // failure can be read in full.
    void stop()
    {
        process.kill();
        process.waitForFinished(5000);
        read();
        QDir dir(QCoreApplication::applicationDirPath());
        dir.mkpath(QStringLiteral("logs"));
        QFile log(dir.filePath(QStringLiteral("logs/") + QString::fromLatin1(QTest::currentTestFunction())
                               + QStringLiteral(".log")));
        if (log.open(QIODevice::WriteOnly))
            log.write(out);
        const QStringList found = problems();
        if (found.isEmpty() || !QTest::currentTestFunction() || QTest::currentTestFailed())
            return;
        const QByteArray text = "focus lost or QML error:\n  " + found.join(QStringLiteral("\n  ")).toUtf8();
        if (!knownTrap.isEmpty()
            && !QTest::qExpectFail("", knownTrap.toUtf8().constData(), QTest::Continue, __FILE__, __LINE__))
            return;
        QTest::qFail(text.constData(), __FILE__, __LINE__);
    }

    ~AppProcess() { XDriver::beforeInput() = nullptr; }

private:
    qsizetype m_stepStart = 0;
};
