// The one key map, and the controls that answer through it: each activation key fires a control once.
#include "key_map.h"
#include "ui_harness.h"

#include <QKeyEvent>
#include <QtQml/qqmlextensionplugin.h>

// Links the statically built Velkaran.Ui module so kControls can create its types.
Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)

using KeyMap::Action;
using KeyMap::Context;

namespace {
// Each control raises its own window counter, named in the data rows' counter column; the switch
// is a TvCardBase given keyContext KeyMap.Control, so it answers keys as a control rather than as
// a tile.
const QByteArray kControls = R"(
import QtQuick
import Velkaran.Ui
Window {
    width: 400; height: 300; color: Theme.background
    property int clicks: 0
    property int submits: 0
    property int taps: 0
    property int switches: 0
    Column {
        RaisedButton { objectName: "button"; text: "Confirmar"; onClicked: clicks++ }
        VTextField { objectName: "field"; width: 300; onSubmitted: submits++ }
        TvCard { objectName: "tile"; width: 120; height: 40; onTap: taps++ }
        TvCardBase { objectName: "switch"; width: 120; height: 40; keyContext: KeyMap.Control; onTap: switches++ }
    }
})";

// autoRepeat marks the event as a repeat of a held key; the event carries no text.
void press(QWindow *w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    QCoreApplication::sendEvent(w, &event);
}

void release(QWindow *w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(w, &event);
}
} // namespace

class TestKeyMap : public QObject
{
    Q_OBJECT

private slots:
    void map_data()
    {
        // Each row gives the expected action for one key and modifier set in each of the three
        // contexts.
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<Action>("control");
        QTest::addColumn<Action>("tile");
        QTest::addColumn<Action>("textField");
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
        const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
        const Qt::KeyboardModifiers control = Qt::ControlModifier;
        const Action no = Action::None;
        QTest::newRow("Return") << int(Qt::Key_Return) << none << Action::Activate << Action::Activate << Action::Activate;
        // Numeric Enter arrives with KeypadModifier, and that modifier must not stop activation.
        QTest::newRow("numeric Enter") << int(Qt::Key_Enter) << keypad << Action::Activate << Action::Activate << Action::Activate;
        QTest::newRow("Select") << int(Qt::Key_Select) << none << Action::Activate << Action::Activate << Action::Activate;
        QTest::newRow("game-pad A") << int(Qt::Key_Launch0) << none << Action::Activate << Action::Activate << Action::Activate;
        // Space activates only in the control context; tiles and text fields get None.
        QTest::newRow("Space: controls only") << int(Qt::Key_Space) << none << Action::Activate << no << no;
        // Adding Control to Return removes the activation in every context.
        QTest::newRow("Control+Return is no activation") << int(Qt::Key_Return) << control << no << no << no;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << none << Action::Back << Action::Back << Action::Back;
        QTest::newRow("Back") << int(Qt::Key_Back) << none << Action::Back << Action::Back << Action::Back;
        // Arrows map to None in a text field so its caret keeps them.
        QTest::newRow("Up") << int(Qt::Key_Up) << none << Action::Up << Action::Up << no;
        QTest::newRow("keypad Down") << int(Qt::Key_Down) << keypad << Action::Down << Action::Down << no;
        QTest::newRow("Left") << int(Qt::Key_Left) << none << Action::Left << Action::Left << no;
        QTest::newRow("Right") << int(Qt::Key_Right) << none << Action::Right << Action::Right << no;
        // Shift+Right is None everywhere, leaving it for text selection.
        QTest::newRow("Shift+Right selects text") << int(Qt::Key_Right) << shift << no << no << no;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << none << Action::Next << Action::Next << Action::Next;
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << shift << Action::Previous << Action::Previous << Action::Previous;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << none << Action::PageUp << Action::PageUp << Action::PageUp;
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << none << Action::PageDown << Action::PageDown << Action::PageDown;
        // Plain F, L and Z have actions for controls and tiles but None in a text field, so they
        // are typed there.
        QTest::newRow("F: favourite, typed in a field") << int(Qt::Key_F) << none << Action::Favourite << Action::Favourite << no;
        // Control+F searches everywhere, while adding Meta (row below) turns the same key into
        // fullscreen.
        QTest::newRow("Control+F") << int(Qt::Key_F) << control << Action::Search << Action::Search << Action::Search;
        QTest::newRow("F11") << int(Qt::Key_F11) << none << Action::ToggleFullscreen << Action::ToggleFullscreen << Action::ToggleFullscreen;
        QTest::newRow("F5 refreshes") << int(Qt::Key_F5) << none << Action::Refresh << Action::Refresh << Action::Refresh;
        QTest::newRow("Control+Meta+F") << int(Qt::Key_F) << (control | Qt::MetaModifier) << Action::ToggleFullscreen
                                        << Action::ToggleFullscreen << Action::ToggleFullscreen;
        QTest::newRow("L: tracks, typed in a field") << int(Qt::Key_L) << none << Action::Tracks << Action::Tracks << no;
        QTest::newRow("Z: picture format, typed in a field") << int(Qt::Key_Z) << none << Action::PictureFormat
                                                             << Action::PictureFormat << no;
        QTest::newRow("a letter") << int(Qt::Key_A) << none << no << no << no;
    }

    void map()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(Action, control);
        QFETCH(Action, tile);
        QFETCH(Action, textField);
        // KeyMap::action is queried once per context with the same key and modifiers.
        QCOMPARE(KeyMap::action(key, modifiers, Context::Control), control);
        QCOMPARE(KeyMap::action(key, modifiers, Context::Tile), tile);
        QCOMPARE(KeyMap::action(key, modifiers, Context::TextField), textField);
    }

    // One press and release of each activation key fires a control exactly once, whatever the control
    // does with the key on its own (a button clicks on Space, a field accepts on Return).
    void controlsFireOncePerKey_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QList<int>>("firing");
        QTest::addColumn<QList<int>>("silent");
        // The four keys every control must fire on; Enter is sent with KeypadModifier below.
        const QList<int> ok{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Select, Qt::Key_Launch0};
        QTest::newRow("button") << "button" << "clicks" << (ok + QList<int>{Qt::Key_Space}) << QList<int>{Qt::Key_A};
        QTest::newRow("text field keeps Space") << "field" << "submits" << ok << QList<int>{Qt::Key_Space};
        QTest::newRow("tile keeps to OK") << "tile" << "taps" << ok << QList<int>{Qt::Key_Space};
        // The switch has no silent key: even Space fires it.
        QTest::newRow("switch answers Space") << "switch" << "switches" << (ok + QList<int>{Qt::Key_Space}) << QList<int>{};
    }

    void controlsFireOncePerKey()
    {
        QFETCH(QString, control);
        QFETCH(QString, counter);
        QFETCH(QList<int>, firing);
        QFETCH(QList<int>, silent);
        UiHarness ui;
        QVERIFY(ui.load(kControls));
        QQuickWindow *w = ui.window();
        ui.find<QQuickItem>(control)->forceActiveFocus();
        int expected = 0;
        for (int key : firing) {
            // Enter gets KeypadModifier to match the "numeric Enter" row of the map.
            const auto modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
            press(w, key, modifiers);
            // A repeat press sits between the first press and the release, so a control firing on
            // repeats would count twice.
            press(w, key, modifiers, true); // held: the repeat fires nothing more
            release(w, key, modifiers);
            // Checked after each key, so a key that fires twice or not at all fails at that key,
            // named in hex (Space shows as 0x20).
            QVERIFY2(w->property(counter.toLatin1()).toInt() == ++expected,
                     qPrintable(QStringLiteral("key 0x%1").arg(key, 0, 16)));
        }
        // Silent keys go without modifiers or repeats, and the final count must still equal the
        // number of firing keys.
        for (int key : silent) {
            press(w, key);
            release(w, key);
        }
        QCOMPARE(w->property(counter.toLatin1()).toInt(), expected);
    }
};

QTEST_MAIN(TestKeyMap)
#include "test_key_map.moc"
