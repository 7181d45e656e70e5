// The real binary against a demo catalogue on loopback, keys through the X server, the focus followed
// through the client's [FOCUS] lines: Live TV, a category, Up to "Guia TV", the grid, a move, Back to
// the button, G from a channel row and OK on the programme on air, which plays that channel.
#include "support/e2e_run.h"
#include "support/key_driver.h"
#include "support/x_driver.h"

#include <QTest>

using namespace XDriver;

class TestGuideE2e : public QObject
{
    Q_OBJECT

private slots:
    void guideFromLiveTv()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X display that ./dev test starts");
        E2eRun client;
        const QString problem = client.prepare(60, 40, 10);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(client.start());
        AppProcess &app = client.app;
        const KeyDriver keys{app};
        QVERIFY2(keys.signIn(client.provider.username(), client.provider.password()), app.out.constData());

        QVERIFY(keys.focusIs("tab_0"));
        QVERIFY(keys.focusMoves(QStringLiteral("Right")));
        QVERIFY(keys.focusIs("tab_1"));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(keys.focusMoves(QStringLiteral("Down")));
        QVERIFY(keys.focusIs("searchField"));
        QVERIFY(keys.focusMoves(QStringLiteral("Down")));
        QVERIFY(keys.focusMoves(QStringLiteral("Down")));
        QVERIFY(app.focused().startsWith("category_"));
        QVERIFY(keys.focusMoves(QStringLiteral("Return")));
        QVERIFY2(app.focused().startsWith("channel_"), app.focused().constData());

        // Up from the first channel reaches the button; OK opens the grid with the focus in it.
        QVERIFY(keys.focusMoves(QStringLiteral("Up")));
        QVERIFY(keys.focusIs("guideButton"));
        QVERIFY(keys.focusMoves(QStringLiteral("Return")));
        QVERIFY(keys.focusIs("guideGrid"));
        QVERIFY2(app.waitFor("[GUIDE] open:", 5000), app.out.constData());
        QVERIFY(key(QStringLiteral("Down")));
        QVERIFY2(app.waitFor("[GUIDE] at ", 5000), app.out.constData());
        // That row's guide may still be on its way: Right moves only once the focus is on a programme.
        QVERIFY2(QTest::qWaitFor([&] {
                     const QByteArray &all = app.read();
                     const qsizetype at = all.lastIndexOf("[GUIDE] at ");
                     return all.indexOf("A carregar", at) < 0;
                 }, 5000),
                 app.out.constData());
        QVERIFY(key(QStringLiteral("Right")));
        QVERIFY2(app.waitFor("[GUIDE] at ", 5000), app.out.constData());
        screen(QStringLiteral("e2e_guide_grid"));
        QVERIFY(keys.focusMoves(QStringLiteral("Escape")));
        QVERIFY(keys.focusIs("guideButton"));

        // G on a channel row, OK on the programme on air: that channel plays, the row has the focus.
        QVERIFY(keys.focusMoves(QStringLiteral("Down")));
        const QByteArray row = app.focused();
        QVERIFY2(row.startsWith("channel_"), row.constData());
        QVERIFY(keys.focusMoves(QStringLiteral("g")));
        QVERIFY(keys.focusIs("guideGrid"));
        QVERIFY(app.waitFor("[GUIDE] open:", 5000));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[GUIDE] play ", 5000), app.out.constData());
        QVERIFY(keys.focusIs(row));
        QVERIFY2(app.problems().isEmpty(), qPrintable(app.problems().join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestGuideE2e)
#include "test_guide_e2e.moc"
