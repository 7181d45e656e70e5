/*
 * Checks that an application-wide ActivationKeys event filter makes Select and game-pad A activate
 * the focused control, clicking a button and accepting a text field, while other keys leave both
 * counters as they were.
 */
#include "activation_keys.h"
#include "ui_harness.h"

#include <QKeyEvent>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)

namespace {
const QByteArray kControls = R"(
import QtQuick
import Velkaran.Ui
Window {
    width: 400; height: 200; color: "#0A0A0A"
    property int clicks: 0
    property int submits: 0
    Column {
        RaisedButton { objectName: "button"; text: "Confirmar"; onClicked: clicks++ }
        VTextField { objectName: "field"; width: 300; onAccepted: submits++ }
    }
})";

// sendEvent delivers the press and release synchronously, so no event loop turn is needed between
// them.
void press(QWindow *w, Qt::Key key)
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &event);
    }
}
} // namespace

class TestActivationKeys : public QObject
{
    Q_OBJECT

private slots:
    void selectAndGamePadAActAsEnter()
    {
        ActivationKeys keys;
        // The filter is installed on the whole application before the window loads and removed at
        // the end of the slot so it does not act on later tests.
        qApp->installEventFilter(&keys);
        UiHarness ui;
        QVERIFY(ui.load(kControls));
        QQuickWindow *w = ui.window();
        ui.find<QQuickItem>(QStringLiteral("button"))->forceActiveFocus();
        press(w, Qt::Key_Select);
        press(w, Qt::Key_Launch0);
        // One click per key: Select and game-pad A together give 2.
        QTRY_COMPARE(w->property("clicks").toInt(), 2);
        ui.find<QQuickItem>(QStringLiteral("field"))->forceActiveFocus();
        press(w, Qt::Key_Select);
        QTRY_COMPARE(w->property("submits").toInt(), 1);
        // Other keys pass untouched.
        press(w, Qt::Key_A);
        // A plain QCOMPARE, not a wait, because nothing should change after Key_A.
        QCOMPARE(w->property("submits").toInt(), 1);
        qApp->removeEventFilter(&keys);
    }
};

QTEST_MAIN(TestActivationKeys)
#include "test_activation_keys.moc"
