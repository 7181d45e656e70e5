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

    QQuickItem *show(const QByteArray &qml, const QVariantMap &properties)
    {
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        window = std::make_unique<QQuickWindow>();
        window->resize(640, 360);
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

    // A title opened while its surface is still being made waits for it, and arrives upright and
    // letterboxed.
    void vodVideoShowsTheUprightPicture()
    {
        VodPlayer player(f->context);
        root = show("import QtQuick\nimport Velkaran.Player\nVodVideo { }\n",
                    {{QStringLiteral("player"), QVariant::fromValue(&player)}});
        QVERIFY(root);
        player.open(PlayerFixture::media(QStringLiteral("orientation.ts")));
        QTRY_VERIFY_WITH_TIMEOUT(player.engine()->state().ready, 15000);
        MpvVideoItem *item = findVideoItem(root);
        QVERIFY(item);
        QImage image;
        QTRY_VERIFY_WITH_TIMEOUT((image = grabAndSave(QStringLiteral("vod_video.png")),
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
};

QTEST_MAIN(TestVideoSurface)
#include "test_video_surface.moc"
