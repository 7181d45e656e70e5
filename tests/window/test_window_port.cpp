// The window control over a real window on the test display.
#include "support/temp_store.h"

#include "data/desktop_audio.h"
#include "qt_window_port.h"
#include "storage/storage_service.h"
#include "window/app_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

class TestWindowPort : public QObject
{
    Q_OBJECT

private slots:
    void miniPlayerOnARealWindow()
    {
        TempStore temp;
        StorageService settings(*temp.storage);
        DesktopAudio audio(settings);
        QtWindowPort port;
        AppWindow window(port, settings, audio);
        window.init(); // before the window exists: applied when it is attached

        QWindow qwindow;
        qwindow.setGeometry(100, 100, 1280, 720);
        port.attach(&qwindow);
        qwindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&qwindow));
        QCOMPARE(qwindow.minimumSize(), QSize(960, 540));

        const QSize display = QGuiApplication::primaryScreen()->size();
        window.enterMiniPlayer();
        QVERIFY(window.miniMode());
        QVERIFY(qwindow.flags() & Qt::FramelessWindowHint);
        QVERIFY(qwindow.flags() & Qt::WindowStaysOnTopHint);
        QTRY_COMPARE(qwindow.size(), QSize(480, 270));
        QCOMPARE(qwindow.minimumSize(), QSize(320, 180));
        QTRY_COMPARE(qwindow.geometry().topLeft(), QPoint(display.width() - 480 - 24, display.height() - 270 - 72));

        // The user drags a corner: the 16:9 shape is kept.
        qwindow.resize(640, 300);
        QTRY_COMPARE(qwindow.size(), QSize(640, 360));

        window.exitMiniPlayer();
        QVERIFY(!(qwindow.flags() & Qt::FramelessWindowHint));
        QTRY_COMPARE(qwindow.size(), QSize(1280, 720));
        QVERIFY(settings.readSetting(QStringLiteral("mini_bounds")).value.value_or(QString()).endsWith(QStringLiteral(",640.0,360.0")));

        // No window manager runs here: the window covers the screen itself, and comes back.
        window.toggleUserFullscreen();
        QTRY_COMPARE(qwindow.visibility(), QWindow::FullScreen);
        QTRY_COMPARE(qwindow.geometry(), QGuiApplication::primaryScreen()->geometry());
        window.toggleUserFullscreen();
        QTRY_VERIFY(qwindow.visibility() != QWindow::FullScreen);
        QTRY_COMPARE(qwindow.size(), QSize(1280, 720));

        // A maximised window comes back maximised from full screen.
        port.maximize();
        QTRY_COMPARE(qwindow.visibility(), QWindow::Maximized);
        window.toggleUserFullscreen();
        QTRY_COMPARE(qwindow.visibility(), QWindow::FullScreen);
        window.toggleUserFullscreen();
        QTRY_COMPARE(qwindow.visibility(), QWindow::Maximized);
    }
};

QTEST_MAIN(TestWindowPort)
#include "test_window_port.moc"
