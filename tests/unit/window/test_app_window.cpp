/*
 * Tests how AppWindow drives a FakeWindowPort and the settings store: restoring stored settings on
 * init, choosing and saving the mini player's bounds, entering and leaving mini mode, combining
 * full screen requests, and the mini player's on-top preference. Each test builds a fresh Fixture,
 * so no state carries over between tests. Settings are written and read back through the TempStore
 * file under their "setting_" keys. The port's public fields record what AppWindow asked for, so
 * the tests assert on them directly.
 */
#include "support/fake_window_port.h"
#include "support/temp_store.h"

#include "data/desktop_audio.h"
#include "log/console.h"
#include "storage/storage_service.h"
#include "window/app_window.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Members are built in declaration order, so each one can take references to those above it;
// AppWindow must stay last.
struct Fixture
{
    TempStore temp;
    StorageService settings{*temp.storage};
    DesktopAudio audio{settings};
    FakeWindowPort port;
    AppWindow window{port, settings, audio};
};
} // namespace

class TestAppWindow : public QObject
{
    Q_OBJECT

private slots:
    void initRestoresVolumeAndOnTop()
    {
        Fixture f;
        f.temp.file->write(QStringLiteral("setting_win_volume"), QStringLiteral("35"));
        f.temp.file->write(QStringLiteral("setting_mini_on_top"), QStringLiteral("false"));
        f.window.init();
        QCOMPARE(f.port.minimum, QSizeF(960, 540));
        QCOMPARE(f.audio.level(), 35.0);
        QVERIFY(!f.window.miniOnTop());
    }

    void miniRect_data()
    {
        QTest::addColumn<QString>("stored"); // "<none>" for nothing stored
        QTest::addColumn<QRectF>("expected");
        // On a 1920x1080 display the default is 480x270, placed 24 from the right and 72 from the
        // bottom: (1416, 738).
        const QRectF def(1920 - 480 - 24, 1080 - 270 - 72, 480, 270);
        QTest::newRow("nothing stored") << "<none>" << def;
        QTest::newRow("too small") << "100,50,200,150" << def;
        QTest::newRow("too far right") << "3000,50,480,270" << def;
        // A left edge of -200 on a 480-wide rect is accepted, while -300 falls back to the
        // default.
        QTest::newRow("half off left ok") << "-200.0,40.0,480.0,270.0" << QRectF(-200, 40, 480, 270);
        QTest::newRow("too far off left") << "-300,40,480,270" << def;
        QTest::newRow("negative top") << "10,-1,480,270" << def;
        QTest::newRow("three numbers") << "10,10,480" << def;
        QTest::newRow("text") << "a,b,c,d" << def;
        QTest::newRow("sensible") << "200,300,640,360" << QRectF(200, 300, 640, 360);
    }

    void miniRect()
    {
        QFETCH(QString, stored);
        QFETCH(QRectF, expected);
        const auto value = stored == QLatin1String("<none>") ? std::optional<QString>() : std::optional<QString>(stored);
        QCOMPARE(AppWindow::miniRect(value, QSizeF(1920, 1080)), expected);
    }

    void miniRoundTrip()
    {
        Fixture f;
        f.window.init();
        // The window is maximised before mini mode, so the test can check that this state comes
        // back on exit.
        f.port.maximized = true;
        const QRectF normal = f.port.rect;
        QSignalSpy mode(&f.window, &AppWindow::miniModeChanged);
        int zapped = 0;
        // The first argument becomes zapAction() while mini mode lasts, and each call forwards its
        // step.
        f.window.enterMiniPlayer([&](int d) { zapped += d; }, nullptr);
        QVERIFY(f.window.miniMode());
        QCOMPARE(f.port.rect, QRectF(1416, 738, 480, 270));
        QVERIFY(f.port.titleBarHidden);
        QVERIFY(f.port.alwaysOnTop);
        QCOMPARE(f.port.aspect, 16.0 / 9.0);
        QCOMPARE(f.port.minimum, QSizeF(320, 180));
        f.window.zapAction()(+1);
        QCOMPARE(zapped, 1);

        f.port.rect = QRectF(1416, 700.5, 512, 288); // the user moved and resized it
        f.window.exitMiniPlayer();
        QVERIFY(!f.window.miniMode());
        // Entering and leaving each emit miniModeChanged once.
        QCOMPARE(mode.count(), 2);
        QVERIFY(!f.window.zapAction());
        // The bounds are saved on exit with one decimal per number, whatever the user did to them.
        QCOMPARE(f.temp.file->read(QStringLiteral("setting_mini_bounds")),
                 std::optional<QString>(QStringLiteral("1416.0,700.5,512.0,288.0")));
        QVERIFY(!f.port.titleBarHidden);
        QVERIFY(!f.port.alwaysOnTop);
        QCOMPARE(f.port.aspect, 0.0);
        QVERIFY(f.port.maximized);
        QCOMPARE(f.port.minimum, QSizeF(960, 540));
        f.port.maximized = false;
        // Once maximised is cleared, the normal rect captured before mini mode is back.
        QCOMPARE(f.port.rect, normal);

        f.window.enterMiniPlayer();
        // Re-entering uses the bounds saved on the last exit rather than the default.
        QCOMPARE(f.port.rect, QRectF(1416, 700.5, 512, 288));
    }

    void failuresArePrintedAndModeFollows()
    {
        Fixture f;
        // Every bounds change on the port fails, but each call still flips miniMode and prints one
        // "[WINDOW]" line.
        f.port.failBounds = true;
        QStringList printed;
        ConsoleTap tap([&](const QString &l) { printed << l; });
        f.window.enterMiniPlayer();
        QVERIFY(f.window.miniMode());
        f.window.exitMiniPlayer();
        QVERIFY(!f.window.miniMode());
        QCOMPARE(printed.size(), 2);
        QVERIFY(printed.at(0).startsWith(QStringLiteral("[WINDOW] enterMiniPlayer failed: ")));
        QVERIFY(printed.at(1).startsWith(QStringLiteral("[WINDOW] exitMiniPlayer failed: ")));
    }

    // User and video full screen are tracked as separate reasons, and the window leaves full
    // screen only when neither holds.
    void fullScreenReasonsDoNotUndoEachOther()
    {
        Fixture f;
        f.window.toggleUserFullscreen();
        QVERIFY(f.port.fullScreen);
        f.window.enterVideoFullscreen();
        f.window.exitVideoFullscreen();
        QVERIFY(f.port.fullScreen); // the user's full screen stays
        f.window.toggleUserFullscreen();
        QVERIFY(!f.port.fullScreen);
        f.window.enterVideoFullscreen();
        QVERIFY(f.port.fullScreen);
        f.window.exitVideoFullscreen();
        QVERIFY(!f.port.fullScreen);

        // F11 in mini mode: back to the normal window, then full screen.
        f.window.enterMiniPlayer();
        f.window.toggleUserFullscreen();
        QVERIFY(!f.window.miniMode());
        QVERIFY(f.port.fullScreen);
        QVERIFY(f.window.userFullscreen());
        // Video full screen requests in mini mode do nothing or leave the mini player.
        f.window.enterMiniPlayer();
        // Entering mini mode drops the user's full screen.
        QVERIFY(!f.port.fullScreen);
        f.window.enterVideoFullscreen();
        QVERIFY(!f.port.fullScreen);
        // Unlike the user toggle, this leaves mini mode without going full screen.
        f.window.toggleWindowFullscreen();
        QVERIFY(!f.window.miniMode());
        QVERIFY(!f.port.fullScreen);
    }

    void miniOnTopOutsideMiniModeOnlyStores()
    {
        Fixture f;
        f.window.init();
        // Outside mini mode the toggle only flips and stores the preference; the port is not
        // touched until mini mode is entered.
        f.window.toggleMiniOnTop();
        QVERIFY(!f.window.miniOnTop());
        QVERIFY(!f.port.alwaysOnTop);
        QCOMPARE(f.temp.file->read(QStringLiteral("setting_mini_on_top")), std::optional<QString>(QStringLiteral("false")));
        f.window.enterMiniPlayer();
        QVERIFY(!f.port.alwaysOnTop);
        f.window.toggleMiniOnTop();
        QVERIFY(f.port.alwaysOnTop);
        f.window.startDragging();
        QCOMPARE(f.port.drags, 1);
    }
};

// A core application is enough because the fake port never opens a real window.
QTEST_GUILESS_MAIN(TestAppWindow)
#include "test_app_window.moc"
