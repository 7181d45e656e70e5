#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;

// What each key means to the ten-foot interface. Controls and screens ask here instead of testing key
// codes, so a remote's Select, a game pad's A and a keyboard's Enter mean the same everywhere.
namespace KeyMap {
Q_NAMESPACE
QML_NAMED_ELEMENT(KeyMap)

enum class Action {
    None,
    Activate,
    Back,
    Up,
    Down,
    Left,
    Right,
    Next,
    Previous,
    PageUp,
    PageDown,
    Favourite,
    Search,
    ToggleFullscreen,
    Refresh,
    // The players: the audio and subtitle panel, the next picture format.
    Tracks,
    PictureFormat,
    // Live TV: the programme grid.
    Guide,
};
Q_ENUM_NS(Action)

// Who receives the key. A tile answers OK alone (Space stays with the screen); a text field keeps
// Space, the arrows and the letters for typing.
enum class Context { Control, Tile, TextField };
Q_ENUM_NS(Context)

// An activation key held this long is a long activation.
inline constexpr int kLongActivateMs = 500;

// Modifiers must match exactly, except that the keypad flag is ignored (numeric Enter, keypad arrows).
Action action(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Context context = Context::Control);
Action action(const QKeyEvent &event, Context context = Context::Control);

} // namespace KeyMap
