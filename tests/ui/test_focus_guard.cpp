/*
 * Tests FocusGuard, found as a child of the loaded window, with default items set through the
 * attached FocusGuard.defaultItem on the page and on a modal dialog. Each data row puts focus on
 * one control, then hides, fades or disables its panel, opens the dialog, or presses a key with
 * nothing focused; the guard must emit focusLost exactly once with the expected line and move
 * focus to the page's or the dialog's default. A second slot checks that a normal focus move and
 * checkNow calls report nothing.
 */
#include "focus_guard.h"
#include "ui_harness.h"

#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)

namespace {

// A stack with one page: a row of controls, the page's named default, a hideable panel and a dialog.
const QByteArray kWindow = R"(
import QtQuick
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui
Window {
    width: 800; height: 500; color: "#0A0A0A"
    property alias stack: stack
    Item {
        id: content
        objectName: "rootContent"
        anchors.fill: parent
        focus: true
        DirectionalFocusNavigator { fallbackScope: stack.currentItem }
        Basic.StackView {
            id: stack
            objectName: "navigatorView"
            anchors.fill: parent
            focus: true
            initialItem: FocusScope {
                objectName: "page"
                FocusGuard.defaultItem: play
                Row {
                    x: 40; y: 40; spacing: 30
                    IconButton { objectName: "first"; icon: "arrow_back" }
                    IconButton { id: play; objectName: "play"; icon: "play_arrow" }
                }
                Item {
                    objectName: "panel"
                    x: 40; y: 160; width: 300; height: 80
                    IconButton { objectName: "inPanel"; icon: "close" }
                }
                Basic.Popup {
                    objectName: "dialog"
                    x: 300; y: 250; width: 300; height: 150
                    modal: true
                    FocusGuard.defaultItem: cancel
                    Row {
                        spacing: 20
                        RaisedButton { objectName: "confirm"; text: "Sair" }
                        RaisedButton { id: cancel; objectName: "cancel"; text: "Cancelar" }
                    }
                }
            }
        }
    }
})";

} // namespace

class TestFocusGuard : public QObject
{
    Q_OBJECT

private slots:
    // Each way of losing the focus is caught, named in one line, and the focus goes to the default item.
    void lostFocusReturnsToTheDefault_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("change"); // object name "." property = value
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("landsOn");
        // A change such as "panel.visible=false" splits into the object name "panel", the property
        // "visible" and the value false.
        QTest::newRow("hidden") << "inPanel" << "panel.visible=false" << "inPanel (invisible)" << "play";
        QTest::newRow("faded out") << "inPanel" << "panel.opacity=0" << "inPanel (transparent)" << "play";
        QTest::newRow("disabled") << "inPanel" << "panel.enabled=false" << "inPanel (disabled)" << "play";
        // Opening the dialog leaves focus on "first", outside it, so the dialog's default "cancel"
        // is expected.
        QTest::newRow("left under an open dialog") << "first" << "dialog.visible=true" << "first (outside the dialog)"
                                                   << "cancel";
        // An empty change means only Key_A is pressed while the root content item, not a control,
        // holds the focus.
        QTest::newRow("nothing focused after a key") << "rootContent" << "" << "rootContent (nothing focused)" << "play";
    }
    void lostFocusReturnsToTheDefault()
    {
        QFETCH(QString, focus);
        QFETCH(QString, change);
        QFETCH(QString, line);
        QFETCH(QString, landsOn);
        UiHarness ui;
        QVERIFY(ui.load(kWindow));
        // The guard must exist somewhere under the window; QVERIFY stops the row if it does not.
        auto *guard = ui.window()->findChild<FocusGuard *>();
        QVERIFY(guard);
        // The spy is attached before the start focus is set, so setting that focus must not count
        // as a loss.
        QSignalSpy lost(guard, &FocusGuard::focusLost);
        QQuickItem *start = findItem(ui.window()->contentItem(), focus);
        QVERIFY(start);
        start->forceActiveFocus();
        QTRY_COMPARE(ui.focusedName(), focus);
        if (change.isEmpty()) {
            QTest::keyClick(ui.window(), Qt::Key_A);
        } else {
            const QString target = change.section(QLatin1Char('.'), 0, 0);
            const QString assignment = change.section(QLatin1Char('.'), 1);
            // The dialog is a Popup, not an item, so it is looked up with findChild from the page
            // rather than with findItem.
            QObject *object = target == QLatin1String("dialog")
                                  ? findItem(ui.window()->contentItem(), QStringLiteral("page"))->findChild<QObject *>(target)
                                  : findItem(ui.window()->contentItem(), target);
            QVERIFY(object);
            const QString value = assignment.section(QLatin1Char('='), 1);
            // "false" and "true" become booleans and any other value a double, so
            // "panel.opacity=0" sets 0.0.
            object->setProperty(assignment.section(QLatin1Char('='), 0, 0).toLatin1().constData(),
                                value == QLatin1String("false")  ? QVariant(false)
                                : value == QLatin1String("true") ? QVariant(true)
                                                                 : QVariant(value.toDouble()));
        }
        // Exactly one report is expected for each change.
        QTRY_COMPARE(lost.size(), 1);
        QCOMPARE(lost.at(0).at(0).toString(), line);
        QTRY_COMPARE(ui.focusedName(), landsOn);
        // The data tag names the screenshot, spaces turned to underscores, e.g.
        // "focus_guard_faded_out".
        ui.screenshot(QStringLiteral("focus_guard_") + QString(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        // The harness fails a test on a lost focus; here the loss is the point.
        ui.problems.lines.clear();
    }

    // A focus at rest where it belongs is never reported, nor a page's own focus before any key.
    void focusAtRestIsNoLoss()
    {
        UiHarness ui;
        QVERIFY(ui.load(kWindow));
        auto *guard = ui.window()->findChild<FocusGuard *>();
        QSignalSpy lost(guard, &FocusGuard::focusLost);
        // Called before any key, while the page holds its own initial focus, which must not be
        // reported.
        guard->checkNow();
        findItem(ui.window()->contentItem(), QStringLiteral("first"))->forceActiveFocus();
        QTest::keyClick(ui.window(), Qt::Key_Right);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("play"));
        // Called again after Right moves focus from "first" to "play", a move that must not count
        // as a loss either.
        guard->checkNow();
        QCOMPARE(lost.size(), 0);
    }
};

QTEST_MAIN(TestFocusGuard)
#include "test_focus_guard.moc"
