// The catch-up screens in a window under Xvfb, driven with keys: categories, channels, days and an
// ended programme, then the player with its picture. Screenshots go to the build tree.
#include "catchup_fixture.h"
#include "ui/ui_harness.h"

#include "catchup_player_screen.h"
#include "track_panel.h"
#include "api/stream_addresses.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml/qqmlextensionplugin.h>

// The three static QML plugins are imported so that the harness's `import Velkaran.Ui` and `import
// Velkaran.Features.Catchup` lines resolve inside this test binary.
Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_CatchupPlugin)

using namespace CatchupTest;

namespace {
// The section as the shell shows it, and the navigator's screens above it, as in the application.
const QByteArray kHarness = R"QML(
import QtQuick
import QtQuick.Window
import Velkaran.Ui
import Velkaran.Features.Catchup

Window {
    required property var screen
    required property var nav
    width: 1280
    height: 720
    color: "#0A0A0A"
    Item {
        anchors.fill: parent
        DirectionalFocusNavigator {}
        CatchupScreen { anchors.fill: parent; model: screen; focus: true }
        NavigatorView { anchors.fill: parent; navigator: nav; visible: nav.depth > 1 }
    }
}
)QML";

// Sends a full press and release pair, so handlers that act on either event see the key.
void press(QWindow *w, Qt::Key key)
{
    QTest::keyPress(w, key);
    QTest::keyRelease(w, key);
}

// Samples every fourth pixel in each direction inside r and counts a sample as lit when its red,
// green and blue sum to more than 60. A 480x220 rectangle at (400, 250) gives 120 columns by 55
// rows, so 6600 samples.
double litShare(const QImage &image, const QRect &r)
{
    int lit = 0, total = 0;
    for (int y = r.top(); y < r.bottom(); y += 4) {
        for (int x = r.left(); x < r.right(); x += 4) {
            const QColor c = image.pixelColor(x, y);
            lit += (c.red() + c.green() + c.blue()) > 60 ? 1 : 0;
            ++total;
        }
    }
    // An empty rectangle yields no samples and returns 0 instead of dividing by zero.
    return total ? double(lit) / total : 0;
}

// A missing item counts as not visible rather than failing, so this also serves to check that
// something is hidden.
bool visibleText(QQuickItem *root, const QString &name)
{
    QQuickItem *item = findItem(root, name);
    return item && item->isVisible();
}
} // namespace

class TestCatchupScreen : public QObject
{
    Q_OBJECT

private slots:
    // The graphics API must be chosen before any window exists, and initTestCase runs before every
    // test function.
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }

    // Walks categories, channels and days to an ended programme, then checks the player's address,
    // its picture, its track panel and pause; each step waits on the model or the focus before
    // pressing the next key.
    void browseToYesterdayAndPlay()
    {
        Fixture f;
        QVERIFY(f.start());
        UiHarness ui;
        f.open();
        // The window's required properties are bound at load time to the fixture's screen model
        // and its navigator.
        QVERIFY(ui.load(kHarness, {{QStringLiteral("screen"), QVariant::fromValue<QObject *>(f.screen.get())},
                                   {QStringLiteral("nav"), QVariant::fromValue<QObject *>(&f.navigator)}}));
        QQuickWindow *w = ui.window();
        auto &b = f.browser();
        auto &g = f.guide();
        // The list fills after the load, so the test waits for the first category delegate before
        // forcing focus into the list.
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("category_1")));
        findItem(w->contentItem(), QStringLiteral("categoryList"))->forceActiveFocus();
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("category_1"));
        QVERIFY(visibleText(w->contentItem(), QStringLiteral("pickChannelHint")));
        ui.screenshot(QStringLiteral("catchup_categories"));

        // OK opens "Notícias"; its first archive channel has the focus; OK picks it.
        press(w, Qt::Key_Return);
        QTRY_VERIFY(b.showingChannels());
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("channel_101"));
        press(w, Qt::Key_Down);
        // Down from channel_101 lands on channel_103, and 103 is the stream id the address check
        // below expects.
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("channel_103"));
        press(w, Qt::Key_Return);
        QTRY_VERIFY(g.hasChannel());
        // The guide may take a while to reach its Programmes state, hence the ten-second timeout.
        QTRY_COMPARE_WITH_TIMEOUT(g.listState(), int(CatchupGuide::Programmes), 10000);
        QCOMPARE(g.selectedDayIndex(), 0);
        ui.screenshot(QStringLiteral("catchup_today"));

        // Right into the main area, up to the day row, right to "Ontem", OK.
        press(w, Qt::Key_Right);
        // Right can land on either the day row or a programme, so both are accepted and Up moves a
        // programme focus back to the day row.
        QTRY_VERIFY(ui.focusedName().startsWith(QStringLiteral("day_")) || ui.focusedName().startsWith(QStringLiteral("programme_")));
        if (ui.focusedName().startsWith(QStringLiteral("programme_"))) {
            press(w, Qt::Key_Up);
            QTRY_VERIFY(ui.focusedName().startsWith(QStringLiteral("day_")));
        }
        // From day_0 it steps Right, from any other day it steps Left, until day_1 is reached. For
        // example, day_3 goes Left to day_2 and then Left to day_1. Each step must change the
        // focus, otherwise the QTRY fails instead of looping forever.
        while (ui.focusedName() != QStringLiteral("day_1")) {
            const QString before = ui.focusedName();
            press(w, before == QStringLiteral("day_0") ? Qt::Key_Right : Qt::Key_Left);
            QTRY_VERIFY(ui.focusedName() != before);
        }
        press(w, Qt::Key_Return);
        QTRY_COMPARE(g.selectedDayIndex(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(g.listState(), int(CatchupGuide::Programmes), 10000);
        ui.screenshot(QStringLiteral("catchup_yesterday"));

        // Down to the first programme of yesterday (ended), OK opens the player on its address.
        press(w, Qt::Key_Down);
        QTRY_VERIFY(ui.focusedName().startsWith(QStringLiteral("programme_")));
        // The base screen is pushed before OK, so the player becomes the navigator's second entry
        // and the depth check of 2 holds.
        f.pushBase();
        press(w, Qt::Key_Return);
        QTRY_COMPARE(f.navigator.depth(), 2);
        auto *player = qobject_cast<CatchupPlayerScreen *>(f.navigator.current());
        QVERIFY(player);
        // "programme_" is ten characters long, so for example "programme_4" gives row 4. That row
        // selects the entry whose start and stop the expected address is built from.
        const int row = ui.focusedName().mid(10).toInt();
        const EpgEntry entry = g.programmes().at(row);
        QCOMPARE(player->address(),
                 StreamAddress::catchup(f.provider.line(), 103, entry.start, entry.stop, QTimeZone("Europe/Lisbon")));
        QCOMPARE(player->channelName(), QStringLiteral("SIC Notícias"));

        // The player above the browser: picture, badge, title.
        QTRY_VERIFY_WITH_TIMEOUT(player->playing(), 20000);
        // A request on the timeshift path shows that the player fetched from the provider, not
        // only that it reported playing.
        QTRY_VERIFY_WITH_TIMEOUT(f.provider.requestCount(QStringLiteral("/timeshift/")) > 0, 10000);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("catchupPlayerKeys"));
        // Grabs the window until more than half the sampled centre pixels are lit, which means a
        // picture is on screen.
        QTRY_VERIFY_WITH_TIMEOUT(litShare(w->grabWindow(), QRect(400, 250, 480, 220)) > 0.5, 20000);
        QVERIFY(visibleText(w->contentItem(), QStringLiteral("catchupControls")));
        ui.screenshot(QStringLiteral("catchup_player"));

        // L: the audio and subtitle panel, on the stream's one audio track, subtitles off; Back returns
        // the keys to the player.
        press(w, Qt::Key_L);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("audioRow_0"));
        // The stream has exactly one audio row, marked current, and exactly one subtitle row.
        QTRY_COMPARE(player->tracks()->audioRows().size(), 1);
        QVERIFY(player->tracks()->audioRows().at(0).toMap().value(QStringLiteral("current")).toBool());
        QCOMPARE(player->tracks()->subtitleRows().size(), 1);
        press(w, Qt::Key_Right);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("subtitleRow_0"));
        ui.screenshot(QStringLiteral("catchup_player_tracks"));
        // Escape is taken by the panel: it closes, and the navigator still shows the same player.
        press(w, Qt::Key_Escape);
        QTRY_VERIFY(!player->tracks()->isOpen());
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("catchupPlayerKeys"));
        QCOMPARE(f.navigator.current(), player);

        // Space stops playback before the player is popped, and the pop must report success.
        press(w, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!player->playing(), 10000);
        QVERIFY(f.navigator.pop(0));
    }

    // The catalogue's only live channel is built with a final 0, and the screen then shows
    // noArchivePanel without its sidebar.
    void noArchivePanel()
    {
        FakeCatalogue c = catalogue();
        c.liveStreams = QJsonArray{channel(1, QStringLiteral("A"), QStringLiteral("1"), 0)};
        Fixture f(c);
        QVERIFY(f.start());
        f.open();
        UiHarness ui;
        QVERIFY(ui.load(kHarness, {{QStringLiteral("screen"), QVariant::fromValue<QObject *>(f.screen.get())},
                                   {QStringLiteral("nav"), QVariant::fromValue<QObject *>(&f.navigator)}}));
        QQuickWindow *w = ui.window();
        QTRY_VERIFY(visibleText(w->contentItem(), QStringLiteral("noArchivePanel")));
        QVERIFY(!visibleText(w->contentItem(), QStringLiteral("sidebar")));
        ui.screenshot(QStringLiteral("catchup_no_archive"));
    }
};

// QTEST_MAIN creates a GUI application object, which the window needs.
QTEST_MAIN(TestCatchupScreen)
#include "test_catchup_screen.moc"
