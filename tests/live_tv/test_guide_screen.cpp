#include "live_fixture.h"
#include "ui/ui_harness.h"

#include "guide_lane.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_LiveTvPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_CatchupPlugin)

using namespace LiveTest;

namespace {
const QByteArray kHarness = R"QML(
import QtQuick
import QtQuick.Window
import Velkaran.Ui
import Velkaran.Features.LiveTv

Window {
    required property var screen
    width: 1280
    height: 720
    color: "#0A0A0A"
    DirectionalFocusNavigator { }
    LiveTvScreen { anchors.fill: parent; model: screen; focus: true }
}
)QML";

void press(QWindow *w, Qt::Key key)
{
    QTest::keyPress(w, key);
    QTest::keyRelease(w, key);
}

// The programmes' lane of the row of channel `streamId`.
GuideLane *laneOf(QQuickWindow *w, qint64 streamId)
{
    QQuickItem *row = findItem(w->contentItem(), QStringLiteral("guideRow_%1").arg(streamId));
    return row ? qobject_cast<GuideLane *>(findItem(row, QStringLiteral("guideLane"))) : nullptr;
}

QString focusName(QQuickWindow *w)
{
    QQuickItem *item = w->activeFocusItem();
    return item ? item->objectName() : QString();
}
} // namespace

class TestGuideScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }

    // The grid reached with the arrows from the channel list, moved through with keys, a later
    // programme's details, Back to the opener, G from a channel row, and OK on air plays the channel.
    void guideWithKeys()
    {
        Fixture f;
        QVERIFY(f.start());
        UiHarness ui;
        QVERIFY(ui.load(kHarness, {{QStringLiteral("screen"), QVariant::fromValue<QObject *>(&f.open())}}));
        QQuickWindow *w = ui.window();
        GuideGrid &grid = *f.section->guide();
        findItem(w->contentItem(), QStringLiteral("categoryList"))->forceActiveFocus();
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("category_1")));
        press(w, Qt::Key_Down);
        press(w, Qt::Key_Return);
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("channel_101")));
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("channel_101"))->hasActiveFocus());

        // Up from the first channel: the button right above the list.
        press(w, Qt::Key_Up);
        QTRY_COMPARE(focusName(w), QStringLiteral("guideButton"));
        ui.screenshot(QStringLiteral("guide_button"));

        press(w, Qt::Key_Return);
        QVERIFY(grid.isOpen());
        QTRY_COMPARE(focusName(w), QStringLiteral("guideGrid"));
        QCOMPARE(grid.rowCount(), 3);
        QTRY_VERIFY(grid.focusedProgramme().has_value());
        QCOMPARE(grid.focusKind(), int(GuideGrid::Live));
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("guideFocusedCell")));
        QCOMPARE(findItem(w->contentItem(), QStringLiteral("guideFocusTitle"))->property("text").toString(),
                 grid.focusedProgramme()->title);
        QVERIFY(findItem(w->contentItem(), QStringLiteral("guideNowLine"))->isVisible());
        ui.screenshot(QStringLiteral("guide_grid"));
        // The focused row draws its programmes: the one on air with its title whole and the tint of a
        // programme on air under it.
        {
            GuideLane *lane = laneOf(w, grid.channelAt(grid.focusedRow()).stream_id);
            QVERIFY(lane);
            const QList<GuideCell> cells = lane->cells().value<GuideCells>().list;
            const auto live = std::find_if(cells.begin(), cells.end(),
                                           [&](const GuideCell &c) { return c.index == grid.focusedIndex(); });
            QVERIFY(live != cells.end());
            QCOMPARE(live->kind, int(GuideGrid::Live));
            QCOMPARE(lane->shownTitle(int(live - cells.begin())), grid.focusedProgramme()->title);
            const qreal pps = lane->width() / 10800.0;
            const qreal right = (qreal(live->offset + live->length) - lane->viewOffset()) * pps - 12;
            const QPoint spot = lane->mapToScene(QPointF(right, 8)).toPoint();
            const QColor tint = w->grabWindow().pixelColor(spot);
            QVERIFY2(tint.red() > 2 * tint.green() + 20, qPrintable(tint.name()));
        }

        press(w, Qt::Key_Down);
        press(w, Qt::Key_Right);
        QCOMPARE(grid.focusedRow(), 1);
        QCOMPARE(grid.focusKind(), int(GuideGrid::Later));
        QCOMPARE(focusName(w), QStringLiteral("guideGrid"));
        QTRY_COMPARE(findItem(w->contentItem(), QStringLiteral("guideFocusTitle"))->property("text").toString(),
                     grid.focusedProgramme()->title);
        ui.screenshot(QStringLiteral("guide_grid_moved"));

        // A later programme: its details, over the grid, with the focus on their button.
        press(w, Qt::Key_Return);
        QVERIFY(grid.detailsOpen());
        QTRY_COMPARE(focusName(w), QStringLiteral("guideDetailsClose"));
        ui.screenshot(QStringLiteral("guide_details"));
        press(w, Qt::Key_Escape);
        QTRY_VERIFY(!grid.detailsOpen());
        QTRY_COMPARE(focusName(w), QStringLiteral("guideGrid"));

        // A click on a later programme of the first channel focuses it and shows its details.
        {
            GuideLane *lane = laneOf(w, grid.channelAt(0).stream_id);
            QVERIFY(lane);
            const QList<GuideCell> cells = lane->cells().value<GuideCells>().list;
            const auto later = std::find_if(cells.begin(), cells.end(), [&](const GuideCell &c) {
                return c.kind == int(GuideGrid::Later) && c.offset > lane->viewOffset();
            });
            QVERIFY(later != cells.end());
            const qreal pps = lane->width() / 10800.0;
            const QPoint spot = lane->mapToScene(QPointF((qreal(later->offset) - lane->viewOffset() + 300) * pps,
                                                         lane->height() / 2))
                                    .toPoint();
            QTest::mouseClick(w, Qt::LeftButton, {}, spot);
            QCOMPARE(grid.focusedRow(), 0);
            QCOMPARE(grid.focusedIndex(), later->index);
            QVERIFY(grid.detailsOpen());
            QCOMPARE(grid.focusTitle(), later->title);
            press(w, Qt::Key_Escape);
            QTRY_VERIFY(!grid.detailsOpen());
            QTRY_COMPARE(focusName(w), QStringLiteral("guideGrid"));
        }

        // Back: the grid closes and the button has the focus again.
        press(w, Qt::Key_Escape);
        QVERIFY(!grid.isOpen());
        QTRY_COMPARE(focusName(w), QStringLiteral("guideButton"));

        // G from a channel row; OK on air plays that channel and the row has the focus back.
        press(w, Qt::Key_Down);
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("channel_101"))->hasActiveFocus());
        press(w, Qt::Key_Down);
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("channel_102"))->hasActiveFocus());
        press(w, Qt::Key_G);
        QVERIFY(grid.isOpen());
        QTRY_COMPARE(focusName(w), QStringLiteral("guideGrid"));
        press(w, Qt::Key_PageDown);
        QCOMPARE(grid.focusChannel(), QStringLiteral("TV SÃO PAULO"));
        QTRY_VERIFY(grid.focusedProgramme().has_value());
        QCOMPARE(grid.focusKind(), int(GuideGrid::Live));
        press(w, Qt::Key_Return);
        QVERIFY(!grid.isOpen());
        QTRY_COMPARE(f.playback().selectedChannel()->stream_id, 103);
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("channel_102"))->hasActiveFocus());
        ui.screenshot(QStringLiteral("guide_played"));
    }
};

QTEST_MAIN(TestGuideScreen)
#include "test_guide_screen.moc"
