// The real binary against a demo catalogue on loopback, real libmpv, real key presses through the X
// server: sign in, open Live TV, open a category, play, full screen, zap, channel strip, mini player.
#include "support/e2e_run.h"
#include "support/key_driver.h"
#include "support/x_driver.h"
#include "support/fake_provider.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace XDriver;

class TestLiveE2e : public QObject
{
    Q_OBJECT

private slots:
    void signInWatchZapAndFloat()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X display that ./dev test starts");
        E2eRun client;
        const QString problem = client.prepare(60, 40, 10);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        FakeProvider &provider = client.provider;

        QVERIFY(client.start());
        AppProcess &app = client.app;

        const KeyDriver keys{app};

        QVERIFY2(keys.signIn(provider.username(), provider.password()), app.out.constData());

        // The bar has the focus on "Início": Right, OK opens Live TV.
        QVERIFY(keys.focusIs("tab_0"));
        QVERIFY(keys.focusMoves(QStringLiteral("Right")));
        QVERIFY(keys.focusIs("tab_1"));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("initial engine: PlayerEngine.native", 10000), app.out.constData());
        screen(QStringLiteral("e2e_live_categories"));

        // Down into the section (search field, then the category list), Down to the first server
        // category, OK opens it; OK on its first channel plays it.
        QVERIFY(keys.focusMoves(QStringLiteral("Down")));
        QVERIFY(keys.focusIs("searchField"));
        QVERIFY(keys.focusMoves(QStringLiteral("Down")));
        QVERIFY(keys.focusMoves(QStringLiteral("Down")));
        QVERIFY2(QTest::qWaitFor([&] { return app.focused().startsWith("category_"); }, 5000), app.focused().constData());
        QVERIFY(keys.focusMoves(QStringLiteral("Return")));
        QVERIFY2(app.focused().startsWith("channel_"), app.focused().constData());
        screen(QStringLiteral("e2e_live_channels"));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("_selectChannel:", 10000), app.out.constData());
        const QRect win = windowOf(app.process.processId());
        QVERIFY(win.isValid());
        const QRect video(win.x() + int(win.width() * 0.26) + 20, win.y() + 60, int(win.width() * 0.74) - 40,
                          int(win.height() * 0.9 * 0.7) - 80);
        QImage shot;
        QVERIFY(QTest::qWaitFor(
            [&] {
                shot = screen(QStringLiteral("e2e_live_playing"));
                return litShare(shot, video) > 0.3;
            },
            20000));

        // OK again: full screen, over the whole screen. Down zaps, Right opens the channel strip.
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("_enterFullscreen called", 5000), app.out.constData());
        QVERIFY(QTest::qWaitFor([&] { return windowOf(app.process.processId()).size() == QSize(1920, 1080); }, 10000));
        QVERIFY(keys.focusIs("fullscreenLayer"));
        screen(QStringLiteral("e2e_live_fullscreen"));
        const qsizetype zapsBefore = app.out.count("_selectChannel:");
        QVERIFY(key(QStringLiteral("Down")));
        QVERIFY(QTest::qWaitFor([&] { return app.read().count("_selectChannel:") > zapsBefore; }, 5000));
        screen(QStringLiteral("e2e_live_zap"));
        QVERIFY(key(QStringLiteral("Right")));
        QVERIFY2(app.waitFor("_openStripNavigation", 5000), app.out.constData());
        screen(QStringLiteral("e2e_live_strip"));
        // The strip closes by itself when left idle; on a slow machine it may already have, and then
        // Escape would leave full screen instead.
        const QByteArray &stripLog = app.read();
        if (stripLog.indexOf("_closeStripNavigation", stripLog.lastIndexOf("_openStripNavigation")) < 0)
            QVERIFY(key(QStringLiteral("Escape")));
        QVERIFY2(app.waitFor("_closeStripNavigation", 5000), app.out.constData());

        // The mini player: the picture-in-picture button of the full-screen top bar.
        // Any key shows the controls, unless they are still up: they start shown, and only changes are logged.
        auto controlsShown = [&] {
            const QByteArray &out = app.read();
            return out.lastIndexOf("controls shown") >= out.lastIndexOf("controls hidden");
        };
        // A key pressed while the controls are still up only restarts their hide timer, so press again
        // once they have gone.
        qsizetype pressedAt = -1;
        QVERIFY(QTest::qWaitFor([&] {
            if (controlsShown())
                return true;
            const QByteArray &out = app.read();
            if (pressedAt < 0 || out.lastIndexOf("controls hidden") > pressedAt) {
                pressedAt = out.size();
                key(QStringLiteral("m"));
            }
            return false;
        }, 20000));
        const QRect full = windowOf(app.process.processId());
        QVERIFY(run(QStringLiteral("xdotool"), {"mousemove", QString::number(full.right() - 36), QString::number(full.top() + 36),
                                                 "click", "1"}));
        QRect mini;
        QVERIFY(QTest::qWaitFor([&] { return (mini = windowOf(app.process.processId())).width() < full.width(); }, 10000));
        screen(QStringLiteral("e2e_live_mini"));
        QVERIFY2(mini.width() < full.width(), qPrintable(QStringLiteral("%1 vs %2").arg(mini.width()).arg(full.width())));

        // Double click returns to the full window.
        QVERIFY(run(QStringLiteral("xdotool"), {"mousemove", QString::number(mini.center().x()), QString::number(mini.center().y()),
                                                 "click", "--repeat", "2", "--delay", "80", "1"}));
        QVERIFY(QTest::qWaitFor([&] { return windowOf(app.process.processId()).width() > mini.width(); }, 10000));
        screen(QStringLiteral("e2e_live_back_from_mini"));
        QVERIFY(!app.read().contains(provider.password().toUtf8()));
    }
};

QTEST_GUILESS_MAIN(TestLiveE2e)
#include "test_live_e2e.moc"
