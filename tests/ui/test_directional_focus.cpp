/*
 * Tests DirectionalFocus::pick on rectangle layouts given as data rows, then drives
 * DirectionalFocusNavigator with real arrow keys in loaded windows. The layout test removes the
 * starting rectangle before calling pick and maps the answer back into the full layout's
 * numbering. The window tests cover a scope holding a hidden card, a card in another scope and a
 * text field; a nested scope that opens only upwards; and a StackView replacing a page with a long
 * cross-fade.
 */
#include "directional_focus.h"
#include "ui_harness.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)

using DirectionalFocus::Direction;

namespace {

// A layout as rectangles; the answer is an index into it or -1.
QList<QRectF> row(int n, qreal y = 0, qreal w = 100, qreal h = 60, qreal gap = 10, qreal x0 = 0)
{
    QList<QRectF> out;
    // Rectangles run left to right from x0; with the defaults, index 2 sits at x 220, 100 wide.
    for (int i = 0; i < n; ++i)
        out.append(QRectF(x0 + i * (w + gap), y, w, h));
    return out;
}

QList<QRectF> grid(int cols, int rows, qreal y0, qreal w, qreal h, qreal gap = 10)
{
    QList<QRectF> out;
    // Rows are appended top to bottom, so numbering runs row by row; in grid(3, 3, 0, 100, 100)
    // index 4 is at (110, 110).
    for (int r = 0; r < rows; ++r)
        out += row(cols, y0 + r * (h + gap), w, h, gap);
    return out;
}

} // namespace

class TestDirectionalFocus : public QObject
{
    Q_OBJECT

private slots:
    void layouts_data()
    {
        QTest::addColumn<QList<QRectF>>("layout");
        QTest::addColumn<int>("from");
        QTest::addColumn<Direction>("direction");
        QTest::addColumn<int>("expected");

        // All five rectangles share y 0, so Up and Down have nothing to reach.
        const auto r = row(5);
        QTest::newRow("row: right") << r << 1 << Direction::Right << 2;
        QTest::newRow("row: left") << r << 1 << Direction::Left << 0;
        QTest::newRow("row: right at the end") << r << 4 << Direction::Right << -1;
        QTest::newRow("row: up is empty") << r << 2 << Direction::Up << -1;
        QTest::newRow("row: down is empty") << r << 2 << Direction::Down << -1;

        const auto g = grid(3, 3, 0, 100, 100); // 0 1 2 / 3 4 5 / 6 7 8
        QTest::newRow("grid: down from centre") << g << 4 << Direction::Down << 7;
        QTest::newRow("grid: up from centre") << g << 4 << Direction::Up << 1;
        QTest::newRow("grid: right from centre") << g << 4 << Direction::Right << 5;
        QTest::newRow("grid: left edge") << g << 3 << Direction::Left << -1;
        QTest::newRow("grid: bottom-right corner down") << g << 8 << Direction::Down << -1;
        // Down from 1 lands on 4 in the next row, not 7 two rows down.
        QTest::newRow("grid: skips no row") << g << 1 << Direction::Down << 4;

        // A bar of six wide buttons (0-5) above a grid of four posters per row (6-13).
        QList<QRectF> barGrid = row(6, 0, 200, 72, 0);
        // Bar buttons span x 0-200, 200-400 up to 1000-1200; posters start at y 120 and span x
        // 0-250, 290-540, 580-830 and 870-1120. Down from button 3 (600-800) reaches poster 8
        // (580-830), and from button 5 poster 9; Up from poster 7 (centre 415) reaches button 2
        // (400-600).
        barGrid += grid(4, 2, 120, 250, 360, 40);
        QTest::newRow("bar above grid: down from the bar") << barGrid << 3 << Direction::Down << 8;
        QTest::newRow("bar above grid: down from the last button") << barGrid << 5 << Direction::Down << 9;
        QTest::newRow("bar above grid: up from the grid") << barGrid << 7 << Direction::Up << 2;
        QTest::newRow("bar above grid: up from the second row") << barGrid << 11 << Direction::Up << 7;
        QTest::newRow("bar above grid: along the bar") << barGrid << 2 << Direction::Right << 3;

        // Nothing in the band: the nearest by distance plus offset across.
        QList<QRectF> offset{QRectF(0, 0, 100, 50), QRectF(300, 200, 100, 50), QRectF(900, 120, 100, 50)};
        // Neither candidate lies under x 0-100: 1 is farther down (150 against 70) but far less to
        // the side (200 against 800), and the expected answer is 1.
        QTest::newRow("out of band: nearest below") << offset << 0 << Direction::Down << 1;

        // A focused poster scaled to 1.1 overlaps its neighbours a little; they stay reachable.
        QList<QRectF> scaled{QRectF(-10, -15, 220, 330), QRectF(210, 0, 200, 300), QRectF(0, 310, 200, 300)};
        // The scaled tile reaches x 210 and y 315, touching its right neighbour and overlapping
        // the lower one by 5 px, so pick must still accept them.
        QTest::newRow("scaled tile: right neighbour") << scaled << 0 << Direction::Right << 1;
        QTest::newRow("scaled tile: lower neighbour") << scaled << 0 << Direction::Down << 2;

        // Same distance along the axis: the one more in line wins.
        QList<QRectF> tie{QRectF(100, 0, 100, 50), QRectF(0, 100, 120, 50), QRectF(130, 100, 120, 50)};
        // Both candidates start at y 100; 1 overlaps the start's x 100-200 by 20 px, 2 by 70 px,
        // so 2 is expected.
        QTest::newRow("in band tie: better aligned") << tie << 0 << Direction::Down << 2;
    }

    void layouts()
    {
        QFETCH(QList<QRectF>, layout);
        QFETCH(int, from);
        QFETCH(Direction, direction);
        QFETCH(int, expected);
        // pick answers with an index into the list without the start; every index at or past from
        // shifts up by one. From 1, an answer of 1 in others is 2 in layout, while -1 stays -1
        // because from is never negative.
        QList<QRectF> others = layout;
        others.removeAt(from);
        int got = DirectionalFocus::pick(layout[from], others, direction);
        if (got >= from)
            ++got;
        QCOMPARE(got, expected);
    }

    // Real items and real keys: only unconsumed arrows move focus, within the current scope.
    void window()
    {
        UiHarness ui;
        QVERIFY(ui.load(R"(
import QtQuick
import QtQuick.Controls.Basic
import Velkaran.Ui
Window {
    width: 900; height: 600; color: "#0A0A0A"
    DirectionalFocusNavigator { }
    Item {
        anchors.fill: parent
        property bool navigationScope: true
        Row {
            y: 10; x: 10; spacing: 10
            Repeater { model: 4
                TvCard { objectName: "bar" + index; width: 200; height: 50; focusColor: Theme.primary
                         autofocus: index === 0 } }
        }
        Grid {
            y: 100; x: 10; columns: 3; spacing: 20
            Repeater { model: 6
                TvCard { objectName: "cell" + index; width: 150; height: 100; enlargeOnFocus: true } }
        }
        TextField { objectName: "field"; x: 600; y: 400; width: 200; text: "abc" }
        Item { objectName: "hidden"; visible: false
            TvCard { objectName: "hiddenCard"; x: 600; y: 10; width: 100; height: 50 } }
    }
    Item {
        objectName: "otherScope"
        property bool navigationScope: true
        TvCard { objectName: "outside"; x: 800; y: 10; width: 50; height: 50 }
    }
})"));
        // bar0 has autofocus, and the wait covers the time the window needs to give it focus.
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("bar0"));
        // Each press returns the name focused afterwards so a sequence reads as a path.
        auto press = [&](Qt::Key key) { QTest::keyClick(ui.window(), key); return ui.focusedName(); };
        QCOMPARE(press(Qt::Key_Right), QStringLiteral("bar1"));
        QCOMPARE(press(Qt::Key_Right), QStringLiteral("bar2"));
        QCOMPARE(press(Qt::Key_Right), QStringLiteral("bar3")); // not the hidden card, not another scope
        // At the end of the bar Right leaves focus on bar3.
        QCOMPARE(press(Qt::Key_Right), QStringLiteral("bar3"));
        QCOMPARE(press(Qt::Key_Left), QStringLiteral("bar2"));
        // bar2 spans x 430-630; only cell2 (350-500) of the top grid row lies under it.
        QCOMPARE(press(Qt::Key_Down), QStringLiteral("cell2"));
        QCOMPARE(press(Qt::Key_Down), QStringLiteral("cell5"));
        QCOMPARE(press(Qt::Key_Left), QStringLiteral("cell4"));
        QCOMPARE(press(Qt::Key_Up), QStringLiteral("cell1"));
        // cell1 spans x 180-330 and bar1 220-420, so Up goes back to bar1.
        QCOMPARE(press(Qt::Key_Up), QStringLiteral("bar1"));
        ui.screenshot(QStringLiteral("directional_focus"));

        // A text field keeps the arrows for its caret.
        auto *field = ui.find(QStringLiteral("field"));
        field->forceActiveFocus();
        QCOMPARE(press(Qt::Key_Up), QStringLiteral("field"));
        QCOMPARE(press(Qt::Key_Left), QStringLiteral("field"));
        // The caret moved one left, so the field, not the navigator, took the Left key.
        QCOMPARE(field->property("cursorPosition").toInt(), 2);
    }

    // A scope that opens only upwards (a section under a bar): at its left, right and bottom edges the
    // arrows stay inside even when a bar button lies that way; Up leaves it once nothing inside is above.
    void scopeWithOneExit()
    {
        UiHarness ui;
        QVERIFY(ui.load(R"(
import QtQuick
import Velkaran.Ui
Window {
    width: 900; height: 600; color: "#0A0A0A"
    DirectionalFocusNavigator { }
    Item {
        anchors.fill: parent
        property bool navigationScope: true
        Row {
            x: 10; y: 10; spacing: 10
            Repeater { model: 4
                TvCard { objectName: "bar" + index; width: 200; height: 50 } }
        }
        Item {
            objectName: "section"
            x: 0; y: 80; width: 900; height: 520
            property bool navigationScope: true
            property var navigationExits: ["up"]
            TvCard { objectName: "list"; x: 10; y: 10; width: 240; height: 60; autofocus: true }
            TvCard { objectName: "below"; x: 10; y: 90; width: 240; height: 60 }
        }
    }
})"));
        // list has autofocus inside the section.
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("list"));
        auto press = [&](Qt::Key key) { QTest::keyClick(ui.window(), key); return ui.focusedName(); };
        QCOMPARE(press(Qt::Key_Right), QStringLiteral("list")); // not "bar1", up and to the right
        // Down inside the section is allowed; a second Down at its bottom edge stays on below.
        QCOMPARE(press(Qt::Key_Down), QStringLiteral("below"));
        QCOMPARE(press(Qt::Key_Down), QStringLiteral("below"));
        QCOMPARE(press(Qt::Key_Right), QStringLiteral("below"));
        QCOMPARE(press(Qt::Key_Up), QStringLiteral("list"));
        // Up from the section's top item leaves through its one exit, reaching bar0 (x 10-210)
        // above list.
        QCOMPARE(press(Qt::Key_Up), QStringLiteral("bar0"));
        QCOMPARE(press(Qt::Key_Down), QStringLiteral("list")); // into the section from outside
        ui.screenshot(QStringLiteral("directional_focus_scope_exit"));
    }

    // Arrows pressed while a page cross-fades into a stack move within that page, never onto the
    // page that is leaving.
    void stackPageFadingIn()
    {
        UiHarness ui;
        QVERIFY(ui.load(R"(
import QtQuick
import QtQuick.Controls.Basic
import Velkaran.Ui
Window {
    width: 900; height: 600; color: "#0A0A0A"
    DirectionalFocusNavigator { }
    StackView {
        id: stack
        objectName: "stack"
        anchors.fill: parent
        focus: true
        initialItem: Item {
            TvCard { objectName: "oldRight"; x: 420; y: 10; width: 100; height: 50 }
        }
        replaceEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 60000 } }
        replaceExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 60000 } }
    }
    Component {
        id: page
        Item {
            Row { x: 10; y: 10; spacing: 10
                Repeater { model: 2
                    TvCard { objectName: "tab" + index; width: 150; height: 50; autofocus: index === 0 } } }
        }
    }
    function go() { stack.replace(page) }
})"));
        // go() replaces the page; the 60 s transitions keep both pages on screen for the rest of
        // the slot.
        QMetaObject::invokeMethod(ui.window(), "go");
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("tab0"));
        // busy confirms the leaving page is still there while the keys are pressed.
        QVERIFY(ui.find(QStringLiteral("stack"))->property("busy").toBool());
        QTest::keyClick(ui.window(), Qt::Key_Right);
        QCOMPARE(ui.focusedName(), QStringLiteral("tab1"));
        QTest::keyClick(ui.window(), Qt::Key_Right);
        // A second Right stays on tab1 (x 170-320) even though oldRight lies to its right at x 420
        // on the leaving page.
        QCOMPARE(ui.focusedName(), QStringLiteral("tab1"));
    }
};

QTEST_MAIN(TestDirectionalFocus)
#include "test_directional_focus.moc"
