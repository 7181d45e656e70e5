#include "live_fixture.h"
#include "ui/ui_harness.h"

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
