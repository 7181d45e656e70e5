// Leaving the program never waits for ever on a player: here every libmpv core's teardown hangs (a
// stream that will not stop), and the exit question still ends the process.
#include "support/e2e_run.h"
#include "support/key_driver.h"
#include "support/x_driver.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestBoundedExit : public QObject
{
    Q_OBJECT

private slots:
    void exitEndsWhileAPlayerWillNotStop()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X display that ./dev test starts");
        E2eRun client;
        const QString problem = client.prepare(5, 10, 2);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        FakeProvider &provider = client.provider;
        // A movie that sends a little and then nothing, for as long as the client stays.
        QFile feature(QDir(FakeProvider::mediaDir()).filePath(QStringLiteral("feature.ts")));
        QVERIFY(feature.open(QIODevice::ReadOnly));
        provider.setOverride(QStringLiteral("/movie/"),
                             {.body = feature.readAll(), .contentType = "video/mp2t", .stallAfterBytes = 400000});
        client.env.insert(QStringLiteral("VELKARAN_LIBMPV"), QStringLiteral(STUCK_TEARDOWN_MPV));

        QVERIFY(client.start());
        AppProcess &app = client.app;
        const KeyDriver keys{app};
        QVERIFY2(keys.signIn(provider.username(), provider.password()), app.out.constData());

        // "Filmes", the first movie, "Reproduzir".
        QVERIFY(keys.focusIs("tab_0"));
        QVERIFY(keys.focusMoves(QStringLiteral("Right")) && keys.focusIs("tab_1"));
        QVERIFY(keys.focusMoves(QStringLiteral("Right")) && keys.focusIs("tab_2"));
        QVERIFY(XDriver::key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[MOVIES] catalogue: 10 movies", 20000), app.out.constData());
        QVERIFY(keys.focusMoves(QStringLiteral("Down")) && keys.focusIs("movies_first_category"));
        QVERIFY(XDriver::key(QStringLiteral("Right")));
        QVERIFY(QTest::qWaitFor([&] { return app.focused().startsWith("movie_"); }, 20000));
        QVERIFY(XDriver::key(QStringLiteral("Return")));
        QVERIFY(keys.focusIs("playButton"));
        QVERIFY(XDriver::key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[WIN-PLAYER] open: ", 20000), app.out.constData());
        QVERIFY(keys.focusIs("inlinePlayPause"));
        XDriver::screen(QStringLiteral("bounded_exit_playing"));

        // Back from the details (their player goes, its teardown hangs), back to the start section,
        // back to the exit question, "Sair".
        QVERIFY(keys.focusMoves(QStringLiteral("Escape")));
        QVERIFY(QTest::qWaitFor([&] { return app.focused().startsWith("movie_"); }, 20000));
        QVERIFY(keys.focusMoves(QStringLiteral("Escape")));
        QVERIFY(keys.focusIs("tab_0"));
        QVERIFY(XDriver::key(QStringLiteral("Escape")));
        QVERIFY(keys.focusIs("exitCancel"));
        QVERIFY(keys.focusMoves(QStringLiteral("Right")) && keys.focusIs("exitQuit"));
        XDriver::screen(QStringLiteral("bounded_exit_question"));
        QVERIFY(XDriver::key(QStringLiteral("Return")));

        // A generous wait: the point is that it ends at all.
        QVERIFY2(app.process.waitForFinished(60000), app.read().constData());
        app.read();
        QVERIFY2(app.out.contains("[WIN-PLAYER] a player did not end in time"), app.out.constData());
        QCOMPARE(app.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestBoundedExit)
#include "test_bounded_exit.moc"
