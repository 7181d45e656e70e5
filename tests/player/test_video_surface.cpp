// The OpenGL video surface under Xvfb: the picture arrives upright and letterboxed on black, the
// display is kept awake while it plays, and the subtitle line is drawn over it. Screenshots go to the
// build tree.
#include "player_fixture.h"

#include "live_player_engine_proxy.h"
#include "mpv_video_controller.h"
#include "mpv_video_item.h"
#include "vod_player.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(Velkaran_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)

namespace {
bool near(const QColor &c, int r, int g, int b)
{
    return qAbs(c.red() - r) < 70 && qAbs(c.green() - g) < 70 && qAbs(c.blue() - b) < 70;
}
// Repeater delegates are visual children, not QObject children.
MpvVideoItem *findVideoItem(QQuickItem *item)
{
    if (auto *video = qobject_cast<MpvVideoItem *>(item))
        return video;
    for (QQuickItem *child : item->childItems())
        if (MpvVideoItem *found = findVideoItem(child))
            return found;
    return nullptr;
}
} // namespace

class TestVideoSurface : public QObject
{
    Q_OBJECT

    std::unique_ptr<PlayerFixture> f;
    std::unique_ptr<FakeProvider> provider;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem *root = nullptr;

    // The item at 640x360 in the window's top left corner.
    QQuickItem *show(const QByteArray &qml, const QVariantMap &properties, QSize windowSize = QSize(640, 360))
    {
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        window = std::make_unique<QQuickWindow>();
        window->resize(windowSize);
        window->setColor(Qt::darkGreen); // anything the surface fails to cover shows up
        QQmlComponent component(engine.get());
        component.setData(qml, QUrl(QStringLiteral("qrc:/test/Surface.qml")));
        if (!component.isReady())
            qWarning() << component.errors();
        auto *item = qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties));
        if (!item)
            return nullptr;
        item->setParentItem(window->contentItem());
        item->setSize(QSizeF(640, 360));
        window->show();
        return item;
    }

    QImage grabAndSave(const QString &name)
    {
        const QImage image = window->grabWindow();
        image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name));
        return image;
    }

private slots:
    void initTestCase()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    }

    void init()
    {
        f = std::make_unique<PlayerFixture>();
        provider = std::make_unique<FakeProvider>();
        QVERIFY(provider->start());
    }

    void cleanup()
    {
        delete root;
        root = nullptr;
        window.reset();
        engine.reset();
        provider.reset();
        f.reset();
    }

    void vodVideoShowsTheUprightPicture_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::addColumn<bool>("intoWindow");
        QTest::newRow("whole window") << QSize(640, 360) << true;
        QTest::newRow("part of the window") << QSize(800, 450) << false;
    }

    // A title opened while its surface is still being made waits for it, and arrives upright and
    // letterboxed, whether libmpv draws into the window or into a texture.
    void vodVideoShowsTheUprightPicture()
    {
        QFETCH(QSize, windowSize);
        QFETCH(bool, intoWindow);
        VodPlayer player(f->context);
        root = show("import QtQuick\nimport Velkaran.Player\nVodVideo { }\n",
                    {{QStringLiteral("player"), QVariant::fromValue(&player)}}, windowSize);
        QVERIFY(root);
        player.open(PlayerFixture::media(QStringLiteral("orientation.ts")));
        QTRY_VERIFY_WITH_TIMEOUT(player.engine()->state().ready, 15000);
        MpvVideoItem *item = findVideoItem(root);
        QVERIFY(item);
        QCOMPARE(item->drawsIntoWindow(), intoWindow);
        QImage image;
        QTRY_VERIFY_WITH_TIMEOUT((image = grabAndSave(intoWindow ? QStringLiteral("vod_video.png")
                                                                 : QStringLiteral("vod_video_part.png")),
                                  near(image.pixelColor(320, 60), 255, 0, 0)),
                                 15000);
        // 320x240 in 640x360: scaled to 480x360 and centred, black bars left and right.
        QVERIFY2(near(image.pixelColor(320, 300), 0, 0, 255), qPrintable(image.pixelColor(320, 300).name()));
        QVERIFY2(near(image.pixelColor(30, 180), 0, 0, 0), qPrintable(image.pixelColor(30, 180).name()));
        QVERIFY2(near(image.pixelColor(610, 180), 0, 0, 0), qPrintable(image.pixelColor(610, 180).name()));
    }

    void liveVideoViewPlaysAndKeepsAwake()
    {
        LivePlayerEngineProxy proxy(f->context);
        root = show("import QtQuick\nimport Velkaran.Player\nLiveVideoView { }\n",
                    {{QStringLiteral("proxy"), QVariant::fromValue(&proxy)}});
        QVERIFY(root);
        proxy.open(liveUrl(*provider));
        QTRY_VERIFY_WITH_TIMEOUT(proxy.state().ready, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(f->keepAwake.inhibited(), 5000);
        MpvVideoItem *item = findVideoItem(root);
        QVERIFY(item);
        QCOMPARE(item->keepingAwake(), true);

        proxy.engine()->desktopVideoController()->setSubtitleText(QStringLiteral("Olá, isto é uma legenda"));
        QImage image;
        // testsrc: a colourful picture, never uniform black in the middle row.
        QTRY_VERIFY_WITH_TIMEOUT((image = grabAndSave(QStringLiteral("live_video_view.png")),
                                  image.pixelColor(200, 100) != image.pixelColor(440, 100)),
                                 15000);
        QVERIFY(near(image.pixelColor(30, 180), 0, 0, 0));

        proxy.pause();
        QTRY_VERIFY_WITH_TIMEOUT(!f->keepAwake.inhibited(), 5000);
        proxy.play();
        QTRY_VERIFY_WITH_TIMEOUT(f->keepAwake.inhibited(), 5000);
        proxy.dispose();
        QTRY_VERIFY_WITH_TIMEOUT(!f->keepAwake.inhibited(), 5000);
        QCOMPARE(f->keepAwake.holders(), 0);
        // A disposed engine shows black.
        QTRY_VERIFY_WITH_TIMEOUT((image = grabAndSave(QStringLiteral("live_video_view_disposed.png")),
                                  near(image.pixelColor(320, 180), 0, 0, 0)),
                                 10000);
    }

    // The whole window: libmpv draws into it directly, and a control drawn above the picture keeps its
    // colour. A part of the window: the picture goes through a texture again, at once (the first frame
    // after the change already has it) and in its place only. And back.
    void fullScreenPictureUnderTheControls()
    {
        VodPlayer player(f->context);
        root = show("import QtQuick\nimport Velkaran.Player\n"
                    "Item {\n"
                    "  property alias player: video.player\n"
                    "  property bool whole: true\n"
                    "  VodVideo { id: video; x: parent.whole ? 0 : 40; y: parent.whole ? 0 : 30;\n"
                    "             width: parent.whole ? parent.width : 320; height: parent.whole ? parent.height : 180 }\n"
                    "  Rectangle { x: 0; y: 300; width: 640; height: 60; color: '#ff00ff' }\n"
                    "}\n",
                    {{QStringLiteral("player"), QVariant::fromValue(&player)}});
        QVERIFY(root);
        player.open(PlayerFixture::media(QStringLiteral("feature.ts")));
        QTRY_VERIFY_WITH_TIMEOUT(player.engine() && player.engine()->state().ready, 15000);
        MpvVideoController *controller = player.engine()->desktopVideoController();
        MpvVideoItem *item = findVideoItem(root);
        QVERIFY(item);
        QVERIFY(item->drawsIntoWindow());

        // testsrc: a bright picture; the window's own green shows nowhere.
        const auto litShare = [](const QImage &image, const QRect &area) {
            int lit = 0;
            for (int y = area.top(); y <= area.bottom(); y += 4)
                for (int x = area.left(); x <= area.right(); x += 4) {
                    const QColor c = image.pixelColor(x, y);
                    lit += qMax(c.red(), qMax(c.green(), c.blue())) > 80 && !near(c, 0, 100, 0);
                }
            return double(lit) / double(((area.width() + 3) / 4) * ((area.height() + 3) / 4));
        };
        const auto checkControl = [](const QImage &image) {
            for (const QPoint p : {QPoint(5, 305), QPoint(320, 330), QPoint(634, 355)})
                QVERIFY2(image.pixelColor(p) == QColor(255, 0, 255), qPrintable(image.pixelColor(p).name()));
        };
        QImage image;
        QTRY_VERIFY_WITH_TIMEOUT((image = grabAndSave(QStringLiteral("video_full_screen.png")),
                                  litShare(image, QRect(0, 0, 640, 300)) > 0.6),
                                 15000);
        checkControl(image);
        QVERIFY(controller->hasRenderTarget());
        // Once a frame has been drawn at the window's size, libmpv draws straight into the window, and
        // still under the control.
        const auto drawnStraight = [&] {
            const quint64 before = item->framesDrawnStraightIntoWindow();
            image = grabAndSave(QStringLiteral("video_full_screen_straight.png"));
            return item->framesDrawnStraightIntoWindow() > before;
        };
        QTRY_VERIFY_WITH_TIMEOUT(drawnStraight(), 10000);
        QVERIFY(litShare(image, QRect(0, 0, 640, 300)) > 0.6);
        checkControl(image);

        root->setProperty("whole", false);
        QVERIFY(!item->drawsIntoWindow());
        image = grabAndSave(QStringLiteral("video_part_of_window.png"));
        QVERIFY2(litShare(image, QRect(40, 30, 320, 180)) > 0.6, "no picture in the first frame after the change");
        // Outside its place the window's background shows, not the picture.
        QVERIFY2(near(image.pixelColor(500, 100), 0, 100, 0), qPrintable(image.pixelColor(500, 100).name()));
        QVERIFY2(near(image.pixelColor(20, 250), 0, 100, 0), qPrintable(image.pixelColor(20, 250).name()));
        checkControl(image);
        QVERIFY(controller->hasRenderTarget());

        root->setProperty("whole", true);
        QVERIFY(item->drawsIntoWindow());
        image = grabAndSave(QStringLiteral("video_full_screen_again.png"));
        QVERIFY2(litShare(image, QRect(0, 0, 640, 300)) > 0.6, "no picture in the first frame after the change");
        checkControl(image);
        QVERIFY(controller->hasRenderTarget());
        QTRY_VERIFY_WITH_TIMEOUT(drawnStraight(), 10000);
        QVERIFY(litShare(image, QRect(0, 0, 640, 300)) > 0.6);
        checkControl(image);

        // A fade over the picture (a screen's cross-fade) needs the scene to blend it: the texture.
        root->setOpacity(0.5);
        QVERIFY(!item->drawsIntoWindow());
        root->setOpacity(1.0);
        QVERIFY(item->drawsIntoWindow());

        // A larger window: still drawn straight, over all of it.
        window->resize(800, 450);
        root->setSize(QSizeF(800, 450));
        QTRY_VERIFY_WITH_TIMEOUT(drawnStraight() && image.size() == QSize(800, 450), 10000);
        QVERIFY2(litShare(image, QRect(660, 0, 140, 300)) > 0.6, "the picture kept the window's old size");
        checkControl(image);
    }
};

QTEST_MAIN(TestVideoSurface)
#include "test_video_surface.moc"
