/*
 * Tests the mini player's chrome model and its scaled frame. ListSource stands in for the channel
 * source with 40 channels and records selects and now-playing requests. It can also hold its
 * answers back behind a promise. Fixture wires storage, audio, a fake window port, AppWindow and a
 * MiniChromeModel, and collects zap directions through the callback given to enterMiniPlayer.
 * Model tests call chrome methods directly and read audio levels and list-model roles. Frame tests
 * load kFrameHarness at mini sizes and read grabbed pixels to check the 1280 x 720 layout's
 * scaling.
 */
#include "support/fake_window_port.h"
#include "support/temp_store.h"
#include "ui/ui_harness.h"

#include "data/desktop_audio.h"
#include "mini_chrome_model.h"
#include "mini_player_frame_model.h"
#include "storage/storage_service.h"
#include "window/app_window.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QPromise>
#include <QPointer>
#include <QCoro/QCoroFuture>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_LiveTvPlugin)

namespace {
class ListSource final : public MiniChannelSource
{
public:
    // list is what channels() returns, and current is the id currentId() reports. selected logs
    // each select() call, and asked logs each id passed to nowPlaying.
    QList<MiniChannel> list;
    int current = 0;
    QList<int> selected;
    QList<int> asked;
    QList<MiniChannel> channels() override { return list; }
    // Always returns current, never an empty optional.
    std::optional<int> currentId() override { return current; }
    void select(int id) override
    {
        selected << id;
        current = id;
    }
    // Keeps a guarded pointer to each requester, so tests see it turn null once that requester is
    // destroyed.
    QList<QPointer<const QObject>> wanted;
    std::shared_ptr<QPromise<void>> gate; // while set, answers wait for it to finish
    QCoro::Task<std::optional<QString>> nowPlaying(int id, const QObject *w) override
    {
        asked << id;
        wanted << QPointer<const QObject>(w);
        // With a started promise in gate, every request suspends here until finish() is called,
        // which keeps requests pending on purpose.
        if (gate) {
            QFuture<void> open = gate->future();
            co_await open;
        }
        // The answer carries the id: id 7 gives "Programa 7". Because rows hold ids 1 to 40, row 6
        // shows "Programa 7".
        co_return QStringLiteral("Programa %1").arg(id);
    }
};

struct Fixture
{
    // Members are initialised in declaration order, and each later one takes earlier ones.
    // settings uses store, audio uses settings, window uses port, settings and audio, and chrome
    // uses window and audio, so reordering them would pass unconstructed objects.
    TempStore store;
    StorageService settings{*store.storage};
    DesktopAudio audio{settings};
    FakeWindowPort port;
    AppWindow window{port, settings, audio};
    std::shared_ptr<ListSource> source = std::make_shared<ListSource>();
    QList<int> zaps;
    MiniChromeModel chrome{window, audio};

    Fixture()
    {
        // Ids run from 1 to 40, so row index is id - 1, and current channel 30 sits at row 29.
        for (int i = 1; i <= 40; ++i)
            source->list << MiniChannel{i, QStringLiteral("Canal %1").arg(i), QString()};
        source->current = 30;
        // A 60 ms hide delay lets the hide waits finish quickly.
        chrome.setProperty("hideMs", 60);
    }
    void enterWithSource()
    {
        // Each zap appends its direction to zaps, +1 for next and -1 for previous.
        window.enterMiniPlayer([this](int d) { zaps << d; }, source);
    }
};

// The green background shows around the frame, and the content is laid out at 1280 x 720 by the
// frame. The 40 x 40 red square marks the content's bottom-right corner so scaling can be checked
// by pixel.
const QByteArray kFrameHarness = R"QML(
import QtQuick
import QtQuick.Window
import Velkaran.Features.LiveTv

Window {
    required property MiniPlayerFrameModel frameModel
    required property int w
    required property int h
    width: w
    height: h
    color: "#00FF00"
    MiniPlayerFrame {
        objectName: "frame"
        anchors.fill: parent
        model: frameModel
        Rectangle {
            objectName: "content"
            anchors.fill: parent
            color: "#204080"
            Rectangle { anchors.right: parent.right; anchors.bottom: parent.bottom; width: 40; height: 40; color: "#FF0000" }
            Text { anchors.centerIn: parent; text: "Velkaran 1280 x 720"; color: "white"; font.pixelSize: 64 }
        }
    }
}
)QML";
} // namespace

class TestMiniPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }

    void sliderEnds_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("level");
        // The rows imply a 110-point track: x = 55 gives level 50, fill 55 and knob 49. 180 clamps
        // to 100, giving fill 110 and knob 98, and -25 clamps to 0.
        QTest::newRow("past the right end") << 180.0 << 100.0;
        QTest::newRow("past the left end") << -25.0 << 0.0;
        QTest::newRow("middle") << 55.0 << 50.0;
    }
    void sliderEnds()
    {
        QFETCH(double, x);
        QFETCH(double, level);
        Fixture f;
        f.chrome.sliderAt(x);
        QCOMPARE(f.audio.level(), level);
        QCOMPARE(f.chrome.fillWidth(), 110 * level / 100);
        QCOMPARE(f.chrome.knobX(), 98 * level / 100);
    }

    void mutedSliderAndIcon()
    {
        Fixture f;
        f.audio.setLevel(40);
        // At level 40 the icon is volume_down; muting drops volume and knob to 0 and the icon
        // becomes volume_off.
        QCOMPARE(f.chrome.muteIcon(), QStringLiteral("volume_down"));
        f.chrome.toggleMute();
        QCOMPARE(f.chrome.volume(), 0.0);
        QCOMPARE(f.chrome.knobX(), 0.0);
        QCOMPARE(f.chrome.muteIcon(), QStringLiteral("volume_off"));
    }

    void frameScale()
    {
        // 640 x 360 and 640 x 480 both give 0.5, so the width bounds the scale, and 480 x 270
        // gives 0.375.
        QCOMPARE(MiniPlayerFrameModel::scale(640, 360), 0.5);
        QCOMPARE(MiniPlayerFrameModel::scale(640, 480), 0.5);
        QCOMPARE(MiniPlayerFrameModel::scale(480, 270), 0.375);
        QCOMPARE(MiniChromeModel::listWidth(640), 260.0);
        QCOMPARE(MiniChromeModel::listWidth(320), 176.0);
    }

    void chromeHidesUnlessTheListIsShown()
    {
        Fixture f;
        f.enterWithSource();
        // The chrome starts hidden once the 60 ms delay passes, and pointer movement shows it
        // again.
        QTRY_VERIFY(!f.chrome.chromeVisible());
        f.chrome.pointerMoved();
        QVERIFY(f.chrome.chromeVisible());
        f.chrome.toggleList();
        QVERIFY(f.chrome.listShown());
        QTest::qWait(200);
        // With the list shown, the chrome stays up well past the 60 ms delay.
        QVERIFY(f.chrome.chromeVisible());
        QCOMPARE(f.chrome.channels()->rowCount(), 40);
        // Centred on the current channel (index 29) in a 200-point viewport.
        QCOMPARE(f.chrome.centredOffset(200, 40 * 48 - 200), 29 * 48 - 100 + 24.0);
        // An offset past the maximum is clamped to it, 100 here.
        QCOMPARE(f.chrome.centredOffset(200, 100), 100.0);
        f.chrome.toggleList();
        QVERIFY(!f.chrome.listShown());
        QVERIFY(f.chrome.chromeVisible());
        QTRY_VERIFY(!f.chrome.chromeVisible());
    }

    void zapAndChooseWithASource()
    {
        Fixture f;
        f.enterWithSource();
        QVERIFY(f.chrome.hasSource());
        QVERIFY(f.chrome.hasZap());
        f.chrome.wheel(QPointF(0, -120));
        f.chrome.wheel(QPointF(0, 120));
        f.chrome.nextChannel();
        f.chrome.previousChannel();
        // A wheel at -120 zaps +1 and one at +120 zaps -1; next and previous add +1 and -1.
        QCOMPARE(f.zaps, (QList<int>{1, -1, 1, -1}));
        f.chrome.toggleList();
        f.chrome.requestNowPlaying(2);
        f.chrome.requestNowPlaying(2);
        QTRY_COMPARE(f.chrome.channels()->data(f.chrome.channels()->index(2), MiniChannelListModel::NowPlayingRole).toString(),
                     QStringLiteral("Programa 3"));
        // Two requests for row 2 reach the source once, as id 3.
        QCOMPARE(f.source->asked, QList<int>{3});
        // Choosing moves the current mark without resetting the list, which would scroll it to the top.
        QSignalSpy resets(f.chrome.channels(), &QAbstractItemModel::modelReset);
        f.chrome.chooseChannel(4);
        // Choosing row 4 selects id 5 and moves the current mark from row 29 to row 4.
        QCOMPARE(f.source->selected, QList<int>{5});
        QCOMPARE(f.chrome.channels()->data(f.chrome.channels()->index(4), MiniChannelListModel::CurrentRole).toBool(), true);
        QCOMPARE(f.chrome.channels()->data(f.chrome.channels()->index(29), MiniChannelListModel::CurrentRole).toBool(), false);
        QCOMPARE(resets.size(), 0);

        QSignalSpy close(&f.chrome, &MiniChromeModel::closeRequested);
        f.chrome.close();
        QCOMPARE(close.size(), 1);
        f.chrome.toggleOnTop();
        // onTop is false after one toggle, so the chrome starts on top.
        QVERIFY(!f.chrome.onTop());
        f.chrome.openFull();
        // openFull leaves mini mode.
        QVERIFY(!f.window.miniMode());
    }

    // A row that leaves the list before its programme was answered lets go of the request (the
    // server queue drops it if not sent yet) and asks again when it comes back; an answered one does not.
    void rowLeavingLetsGoOfItsRequest()
    {
        Fixture f;
        f.enterWithSource();
        f.chrome.toggleList();
        // A started, unfinished promise holds every answer, so both requests stay pending.
        f.source->gate = std::make_shared<QPromise<void>>();
        f.source->gate->start();
        f.chrome.requestNowPlaying(5);
        f.chrome.requestNowPlaying(6);
        QCOMPARE(f.source->wanted.size(), 2);
        QVERIFY(f.source->wanted[0] && f.source->wanted[1]);
        f.chrome.releaseNowPlaying(6);
        // Releasing 6 drops the first requester, the one for row 5 (id 6), while the one for row 6
        // (id 7) stays alive.
        QVERIFY(!f.source->wanted[0]);
        QVERIFY(f.source->wanted[1]);
        f.chrome.requestNowPlaying(5);
        // Row 5 is asked for again after its release, so id 6 appears twice.
        QCOMPARE(f.source->asked, (QList<int>{6, 7, 6}));
        f.source->gate->finish();
        QTRY_COMPARE(f.chrome.channels()->data(f.chrome.channels()->index(6), MiniChannelListModel::NowPlayingRole).toString(),
                     QStringLiteral("Programa 7"));
        // Once answered, the row-6 requester is gone, and releasing and re-requesting it asks the
        // source nothing more.
        QTRY_VERIFY(!f.source->wanted[1]);
        f.chrome.releaseNowPlaying(7);
        f.chrome.requestNowPlaying(6);
        QCOMPARE(f.source->asked.size(), 3);
    }

    // Wheel and touchpad: one zap per 120 units of vertical angle, gathered across events; turning
    // the wheel towards oneself (negative) goes to the next channel.
    void wheelZapsPerNotch_data()
    {
        QTest::addColumn<QList<QPointF>>("deltas");
        QTest::addColumn<QList<int>>("zaps");
        QTest::newRow("one notch towards oneself") << QList<QPointF>{{0, -120}} << QList<int>{1};
        QTest::newRow("one notch away") << QList<QPointF>{{0, 120}} << QList<int>{-1};
        QTest::newRow("two notches in one event") << QList<QPointF>{{0, -240}} << QList<int>{1, 1};
        // Ten steps of -30 add up to -300, which is two notches with 60 left over.
        QTest::newRow("touchpad swipe in small steps") << QList<QPointF>(10, QPointF(0, -30)) << QList<int>{1, 1};
        // -60 and -50 add up to -110, short of a notch, so there is no zap.
        QTest::newRow("less than a notch") << QList<QPointF>{{0, -60}, {0, -50}} << QList<int>{};
        QTest::newRow("zero delta") << QList<QPointF>{{0, 0}, {0, 0}} << QList<int>{};
        QTest::newRow("horizontal") << QList<QPointF>{{120, 0}, {-240, 0}} << QList<int>{};
        // If the sum were kept, -100 + 100 + 20 would come to 20 and give no zap. The expected -1
        // shows the count restarts at 0 when the direction changes, so 100 + 20 makes a notch the
        // other way.
        QTest::newRow("turning back starts again") << QList<QPointF>{{0, -100}, {0, 100}, {0, 20}} << QList<int>{-1};
    }
    void wheelZapsPerNotch()
    {
        QFETCH(QList<QPointF>, deltas);
        Fixture f;
        f.enterWithSource();
        for (const QPointF &delta : deltas)
            f.chrome.wheel(delta);
        QTEST(f.zaps, "zaps");
    }

    void noSourceNoListNoZap()
    {
        Fixture f;
        // Entering without a source or zap callback: the list cannot open, and centredOffset
        // reports -1.
        f.window.enterMiniPlayer();
        QVERIFY(!f.chrome.hasSource());
        QVERIFY(!f.chrome.hasZap());
        f.chrome.wheel(QPointF(0, -120));
        f.chrome.toggleList();
        QVERIFY(!f.chrome.listShown());
        QCOMPARE(f.chrome.centredOffset(200, 500), -1.0);
    }

    // Each mini session has a chrome of its own, gone when the session ends; its close is the frame's.
    void chromeLivesForOneMiniSession()
    {
        Fixture f;
        int closes = 0;
        // The frame gets a close callback, which the chrome's close must invoke.
        MiniPlayerFrameModel frame(f.window, f.audio, [&] { ++closes; });
        QSignalSpy changes(&frame, &MiniPlayerFrameModel::miniChanged);
        QVERIFY(!frame.mini() && !frame.chrome());
        f.enterWithSource();
        QVERIFY(frame.mini());
        QPointer<MiniChromeModel> first = frame.chrome();
        QVERIFY(first && first->hasSource());
        first->toggleList();
        first->close();
        QCOMPARE(closes, 1);
        first->doubleClicked(); // back to the full window from inside the chrome's own action
        QVERIFY(!frame.mini() && !frame.chrome());
        // The old chrome's destruction is awaited with a retry, since it may be deferred to the
        // event loop.
        QTRY_VERIFY(!first);
        f.window.enterMiniPlayer();
        QVERIFY(frame.chrome());
        QVERIFY(!frame.chrome()->listShown() && !frame.chrome()->hasSource());
        // Three mini changes: entering, leaving and entering again.
        QCOMPARE(changes.size(), 3);
    }

    void frameAtHalfScale_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::newRow("640x360") << 640 << 360;
        QTest::newRow("640x480") << 640 << 480;
    }
    void frameAtHalfScale()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        Fixture f;
        f.enterWithSource();
        MiniPlayerFrameModel frame(f.window, f.audio, {});
        UiHarness ui;
        QVERIFY(ui.load(kFrameHarness, {{QStringLiteral("frameModel"), QVariant::fromValue<QObject *>(&frame)},
                                        {QStringLiteral("w"), w},
                                        {QStringLiteral("h"), h}}));
        auto *content = ui.find<QQuickItem>(QStringLiteral("content"));
        QVERIFY(content);
        QCOMPARE(content->width(), 1280.0);
        QCOMPARE(content->height(), 720.0);
        // The content keeps 1280 x 720, and its parent, the frame, scales it by 0.5.
        QCOMPARE(content->parentItem()->scale(), 0.5);
        const QImage image = ui.window()->grabWindow();
        // The red corner of the 1280 x 720 layout lands at the bottom right of the 640 x 360 picture.
        QCOMPARE(image.pixelColor(632, 352).red(), 255);
        if (h > 360)
            QCOMPARE(image.pixelColor(320, 420), QColor(Qt::black));
        ui.screenshot(QStringLiteral("mini_frame_%1x%2").arg(w).arg(h));

        // With the channel list open.
        QMetaObject::invokeMethod(ui.find<QQuickItem>(QStringLiteral("miniChrome")), [&] {});
        auto *chrome = ui.find<QQuickItem>(QStringLiteral("miniChrome"));
        QVERIFY(chrome);
        auto *model = chrome->property("model").value<MiniChromeModel *>();
        QVERIFY(model);
        model->toggleList();
        QTRY_VERIFY(ui.find<QQuickItem>(QStringLiteral("miniChannelList"))->isVisible());
        ui.screenshot(QStringLiteral("mini_frame_list_%1x%2").arg(w).arg(h));
    }

    // The buttons have hover areas of their own; the pointer moving over one still keeps the chrome up.
    void pointerOverAButtonKeepsTheChrome()
    {
        Fixture f;
        f.enterWithSource();
        MiniPlayerFrameModel frame(f.window, f.audio, {});
        UiHarness ui;
        QVERIFY(ui.load(kFrameHarness, {{QStringLiteral("frameModel"), QVariant::fromValue<QObject *>(&frame)},
                                        {QStringLiteral("w"), 480},
                                        {QStringLiteral("h"), 270}}));
        auto *model = ui.find<QQuickItem>(QStringLiteral("miniChrome"))->property("model").value<MiniChromeModel *>();
        QVERIFY(model);
        // Sets a 150 ms hide delay, which pointerMoved then starts.
        model->setProperty("hideMs", 150);
        auto *close = ui.find<QQuickItem>(QStringLiteral("miniCloseButton"));
        QVERIFY(close);
        const QPoint centre = close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint();
        QTest::mouseMove(ui.window(), centre);
        model->pointerMoved(); // restarts the hide timer with the short duration
        QVERIFY(model->chromeVisible());
        QSignalSpy changes(model, &MiniChromeModel::chromeVisibleChanged);
        // Twelve moves 50 ms apart span 600 ms, four times the delay, so only hovering over the
        // button keeps the chrome from hiding.
        for (int i = 0; i < 12; ++i) {
            QTest::mouseMove(ui.window(), centre + QPoint(i % 2 ? 2 : -2, 0));
            QTest::qWait(50);
        }
        QCOMPARE(changes.size(), 0);
        ui.screenshot(QStringLiteral("mini_chrome_480x270"));

        // Always-on-top off: the pin is drawn outlined.
        auto *outline = ui.find<QQuickItem>(QStringLiteral("miniPinButtonOutline"));
        // The pin outline is hidden while on top and shows once on-top is turned off.
        QVERIFY(outline && !outline->isVisible());
        model->toggleOnTop();
        QVERIFY(outline->isVisible());
        ui.screenshot(QStringLiteral("mini_chrome_pin_off"));
    }
};

QTEST_MAIN(TestMiniPlayer)
#include "test_mini_player.moc"
