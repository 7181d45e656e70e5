// The real binary, started as a user would start it, under the X display of the test run.
#include "support/app_process.h"
#include "support/x_driver.h"
#include "support/fake_provider.h"

#include "storage/encrypted_file_store.h"
#include "storage/store_key_provider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// What one run of the binary left behind: its standard output split into lines, and whether the
// awaited text appeared in it.
struct Run
{
    QStringList lines;
    // Set from the raw output with a substring search, so the awaited text also counts when it is
    // only part of a longer line.
    bool reachedBuild = false;
};

// Starts the binary, waits up to timeoutMs for the given text, stops the process and only then
// reads what it printed. If the start fails, the Run stays empty with reachedBuild false, so
// callers fail with an empty transcript.
Run startAndWaitFor(const QProcessEnvironment &env, const QByteArray &line, int timeoutMs = 30000)
{
    AppProcess app;
    Run run;
    if (!app.start(QStringLiteral(VELKARAN_BINARY), env, QProcess::SeparateChannels))
        return run;
    // The result of waitFor is not used: reachedBuild is decided below from everything collected
    // up to stop.
    app.waitFor(line, timeoutMs);
    app.stop();
    // The split happens after stop, so the transcript holds all the output. SkipEmptyParts drops
    // blank lines, so the tests' indexes count non-empty lines only.
    run.lines = QString::fromUtf8(app.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.reachedBuild = app.out.contains(line);
    return run;
}

// The awaited text lacks the "[Main] " prefix that the expected list shows; it matches only
// because reachedBuild uses a substring search.
Run startAndWaitForBuild(const QProcessEnvironment &env)
{
    return startAndWaitFor(env, "VelkaranApp.build called");
}

// Both temporary folders go into the environment that AppProcess builds, and every test starts the
// binary with the locale set below.
QProcessEnvironment environmentFor(const QTemporaryDir &home, const QTemporaryDir &profile)
{
    QProcessEnvironment env = AppProcess::environment(home, profile);
    // A real non-C locale: libmpv refuses to start unless the numeric locale is reset.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_PT.UTF-8"));
    return env;
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    // Plants a legacy login in the profile folder, then checks that the startup steps and the
    // import appear in order, and that the legacy password reaches neither the store file nor the
    // log.
    void startsInOrderAndImportsTheLegacyLogin()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X display that ./dev test starts");
        QTemporaryDir home, profile;
        // The legacy file goes in the profile folder; the store and the log are looked for under
        // the home folder further down.
        QFile legacy(profile.filePath(QStringLiteral(".velkaran6.json")));
        QVERIFY(legacy.open(QIODevice::WriteOnly));
        legacy.write("{\"username\":\"ana\",\"password\":\"pa55-legacy\",\"_server\":\"http://127.0.0.1:9\",\"auth_type\":\"xtream\"}");
        legacy.close();

        const Run run = startAndWaitForBuild(environmentFor(home, profile));
        // On failure the whole transcript is the message, so it shows how far startup got.
        QVERIFY2(run.reachedBuild, qPrintable(run.lines.join('\n')));

        const QStringList expected{
            "[Main] main: toolkit and player library initialised",
            "[Main] main: BackgroundPlaybackController started",
            "[Main] main: error handlers installed",
            "[V6-MIGRATION] login imported (xtream)",
            "[Main] main: DeviceInfoService init ok (isTV=true, needsConfirmation=false)",
            "[Main] main: orientations allowed (portrait up/down, landscape left/right)",
            "[Main] main: starting VelkaranApp",
            "[Main] main: VelkaranApp start returned",
            "[Main] VelkaranApp.build called",
        };
        // at moves just past each match, so each expected line must come after the one before it,
        // with other lines allowed in between. For example, if the import line came before "error
        // handlers installed", the search for it would start after that line and return -1.
        qsizetype at = 0;
        for (const QString &line : expected) {
            const qsizetype found = run.lines.indexOf(line, at);
            QVERIFY2(found >= 0, qPrintable(QStringLiteral("missing or out of order: ") + line + "\n" + run.lines.join('\n')));
            at = found + 1;
        }

        const QString folder = home.filePath(QStringLiteral("data/velkaran"));
        QFile log(folder + QStringLiteral("/velkaran.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        QVERIFY(logged.contains("[Main] VelkaranApp.build called"));
        QFile store(folder + QStringLiteral("/velkaran.store"));
        QVERIFY(store.open(QIODevice::ReadOnly));
        const QByteArray sealed = store.readAll();
        // A non-empty store without the plain password, and a log without it, show that the
        // imported login was written only in sealed form.
        QVERIFY(!sealed.isEmpty());
        QVERIFY(!sealed.contains("pa55-legacy"));
        QVERIFY(!logged.contains("pa55-legacy"));
    }

    // The store holds bytes the binary did not write, and a directory sits where the log file
    // goes. Startup must still reach the build call.
    void startsWithADamagedStoreAndNoLogFile()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X display that ./dev test starts");
        QTemporaryDir home, profile;
        const QString folder = home.filePath(QStringLiteral("data/velkaran"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/velkaran.log"))); // the log receiver cannot write
        QFile store(folder + QStringLiteral("/velkaran.store"));
        QVERIFY(store.open(QIODevice::WriteOnly));
        // The store is 3000 copies of one byte value, not a file written by EncryptedFileStore.
        store.write(QByteArray(3000, '\x9c'));
        store.close();

        const Run run = startAndWaitForBuild(environmentFor(home, profile));
        QVERIFY2(run.reachedBuild, qPrintable(run.lines.join('\n')));
        // This checks presence, not order: startup got past installing the error handlers.
        QVERIFY(run.lines.contains(QStringLiteral("[Main] main: error handlers installed")));
    }

    // A store prepared in advance with the fake provider's account and an activated flag must lead
    // the app through preloading to home. During that, the provider must serve the four listed
    // catalogue actions.
    void storedLineGoesThroughPreloadingToTheHomeShell()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X display that ./dev test starts");
        FakeProvider provider;
        QVERIFY(provider.start());
        QTemporaryDir home, profile;
        const QString storePath = home.filePath(QStringLiteral("data/velkaran/velkaran.store"));
        // The store's folder must exist before the store is opened for writing.
        QVERIFY(QDir().mkpath(QFileInfo(storePath).absolutePath()));
        {
            // The key is obtained for the same store path that the binary opens later. The
            // enclosing braces end the store object before the binary starts.
            const StoreKey key = obtainStoreKey(storePath, nullptr);
            EncryptedFileStore store(storePath, key.key, key.source);
            store.write(QStringLiteral("s_url"), provider.baseUrl());
            store.write(QStringLiteral("s_usr"), provider.username());
            store.write(QStringLiteral("s_pwd"), provider.password());
            store.write(QStringLiteral("activated"), QStringLiteral("true"));
        }
        QProcessEnvironment env = environmentFor(home, profile);
        // The latency probes and the update server both point at the local fake provider, like the
        // account itself.
        env.insert(QStringLiteral("VELKARAN_LATENCY_PROBES"), provider.baseUrl());
        env.insert(QStringLiteral("VELKARAN_UPDATE_SERVER"), provider.baseUrl());

        // The wait is longer here because preloading runs before home. reachedBuild here means
        // "[NAV] open home" appeared.
        const Run run = startAndWaitFor(env, "[NAV] open home", 60000);
        QVERIFY2(run.reachedBuild, qPrintable(run.lines.join('\n')));
        const qsizetype preloading = run.lines.indexOf(QStringLiteral("[NAV] open preloading"));
        QVERIFY2(preloading >= 0, qPrintable(run.lines.join('\n')));
        // indexOf returns the first occurrence, so home must first open after preloading first
        // opened.
        QVERIFY(run.lines.indexOf(QStringLiteral("[NAV] open home")) > preloading);
        // Each action must have reached the provider at least once; the action's name is the
        // failure message.
        for (const char *action : {"get_live_streams", "get_vod_streams", "get_series", "get_live_categories"})
            QVERIFY2(provider.requestCount(QLatin1String(action)) >= 1, action);
    }

    // Signs in with real X key presses, then starts the binary a second time with the same
    // environment to check that the login was kept.
    void signsInWithTheKeyboardAndReachesTheHomeShell()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X display that ./dev test starts");
        const QString missing = XDriver::missingTools();
        // A non-empty result is reported as the failure.
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        FakeProvider provider;
        QVERIFY(provider.start());
        QTemporaryDir home, profile;
        QProcessEnvironment env = environmentFor(home, profile);
        AppProcess::pointAt(env, provider.baseUrl());

        AppProcess app;
        QVERIFY(app.start(QStringLiteral(VELKARAN_BINARY), env, QProcess::SeparateChannels));
        // The raw output is the failure message at each step.
        QVERIFY2(app.waitFor("[NAV] open login", 30000), app.out.constData());

        // Real key presses through the X server, as a keyboard user signs in: the user-name field has
        // the focus when the screen opens, Enter moves to the password, Enter signs in.
        QVERIFY2(app.waitForFocus("usernameField"), app.out.constData());
        QVERIFY(XDriver::type(provider.username()));
        QVERIFY(XDriver::key(QStringLiteral("Return")));
        QVERIFY2(app.waitForFocus("passwordField"), app.out.constData());
        QVERIFY(XDriver::type(provider.password()));
        QVERIFY(XDriver::key(QStringLiteral("Return")));

        // The process is stopped before the result is checked, so a failing QVERIFY does not leave
        // it running.
        const bool reached = app.waitFor("[NAV] open home", 60000);
        app.stop();
        QVERIFY2(reached, app.out.constData());
        QVERIFY(app.out.contains("[NAV] open preloading"));
        // The typed password must not appear anywhere in the output of the sign-in run.
        QVERIFY(!app.out.contains(provider.password().toUtf8()));

        // The next start goes from the splash straight to the preloading.
        const Run second = startAndWaitFor(env, "[NAV] open home", 60000);
        // The second run shares home, profile and provider with the first, so it finds the stored
        // login and never opens the login screen.
        QVERIFY2(second.reachedBuild, qPrintable(second.lines.join('\n')));
        QVERIFY(second.lines.contains(QStringLiteral("[NAV] open preloading")));
        QVERIFY(!second.lines.contains(QStringLiteral("[NAV] open login")));
    }
};

// The test process itself needs no GUI: only the started binary draws on the X display.
QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
