// The real binary against a demo catalogue on loopback, keys only: open Séries, open a series, follow
// it, play its first episode to the end, let the countdown start the next one, and Back to the panel.
#include "support/e2e_run.h"
#include "support/key_driver.h"
#include "support/fake_provider.h"
#include "support/x_driver.h"

#include <QTest>

using namespace XDriver;

class TestSeriesE2e : public QObject
{
    Q_OBJECT

private slots:
    void followPlayAndMoveOnWithKeys()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X display that ./dev test starts");
        E2eRun client;
        const QString problem = client.prepare(20, 20, 10);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        FakeProvider &provider = client.provider;

        QVERIFY(client.start());
        AppProcess &app = client.app;

        const KeyDriver keys{app};

        QVERIFY2(keys.signIn(provider.username(), provider.password()), app.out.constData());

        // "Séries" is the fourth section; OK opens it, Down enters it on "Todos".
        QVERIFY(keys.focusIs("tab_0"));
        for (const char *tab : {"tab_1", "tab_2", "tab_3"}) {
            QVERIFY(keys.focusMoves(QStringLiteral("Right")));
            QVERIFY(keys.focusIs(tab));
        }
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[SERIES] loaded 10 series", 20000), app.out.constData());
        if (app.focused() == "tab_3")
            QVERIFY(keys.focusMoves(QStringLiteral("Down")));
        QVERIFY(keys.focusIs("series_first_category"));
        screen(QStringLiteral("e2e_series_browser"));

        // Right to the first tile, OK opens the series panel on its back button; Right, OK follows it.
        QVERIFY(keys.focusMoves(QStringLiteral("Right")));
        QVERIFY2(app.focused().startsWith("series_tile_"), app.focused().constData());
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[SERIES] panel ", 20000), app.out.constData());
        QVERIFY(keys.focusIs("series_detail_back"));
        QVERIFY(keys.focusMoves(QStringLiteral("Right")));
        QVERIFY(keys.focusIs("series_follow"));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor(": on", 10000), app.out.constData());
        screen(QStringLiteral("e2e_series_panel"));

        // Down to the first episode row, OK plays it.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QByteArray at = app.focused();
                if (at == "episode_row_0")
                    return true;
                keys.focusMoves(at.startsWith("episode_row_") ? QStringLiteral("Up") : QStringLiteral("Down"));
                return false;
            },
            30000));
        const int streamsBefore = provider.requestCount(QStringLiteral("/series/"));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[EPISODE-PLAYER] open T1 E1", 10000), app.out.constData());
        QVERIFY(keys.focusIs("episode_player_keyboard"));
        const QRect win = windowOf(app.process.processId());
        QImage shot;
        QVERIFY(QTest::qWaitFor(
            [&] {
                shot = screen(QStringLiteral("e2e_episode_playing"));
                return litShare(shot, win.adjusted(40, 200, -40, -200)) > 0.3;
            },
            20000));

        // To its end: the end screen, then the countdown plays the next episode and asks for its stream.
        QVERIFY2(app.waitFor("[EPISODE-PLAYER] end screen, next T1 E2", 30000), app.out.constData());
        screen(QStringLiteral("e2e_episode_end_screen"));
        QVERIFY2(app.waitFor("[EPISODE-PLAYER] open T1 E2", 20000), app.out.constData());
        QVERIFY(QTest::qWaitFor([&] { return provider.requestCount(QStringLiteral("/series/")) >= streamsBefore + 2; },
                                20000));
        QVERIFY(keys.focusIs("episode_player_keyboard"));
        screen(QStringLiteral("e2e_episode_next"));

        // Back returns to the series panel.
        QVERIFY(key(QStringLiteral("Escape")));
        QVERIFY2(app.waitFor("[EPISODE-PLAYER] close T1 E2", 10000), app.out.constData());
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QByteArray at = app.focused();
                return at.startsWith("episode_row_") || at == "series_detail_back";
            },
            20000));
        // The player's picture has faded out once two pictures in a row are the same.
        QImage last;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QImage now = screen(QStringLiteral("e2e_series_panel_again"));
                const bool still = !last.isNull() && now == last;
                last = now;
                return still;
            },
            20000));
        QVERIFY(!app.read().contains(provider.password().toUtf8()));
    }
};

QTEST_GUILESS_MAIN(TestSeriesE2e)
#include "test_series_e2e.moc"
