/*
 * Maps a key code and modifier set to an Action through one fixed table scanned in order. The
 * first row whose key and modifiers both match decides, and the caller's context may veto it. The
 * QKeyEvent overload only forwards the event's key and modifiers.
 */
#include "key_map.h"

#include <QKeyEvent>

#include <array>

namespace KeyMap {
namespace {

// One row of the table; tile and textField say whether the row still applies in those contexts,
// and a row that does not apply vetoes the key there.
struct Binding
{
    int key;
    Qt::KeyboardModifiers modifiers;
    Action action;
    bool tile;      // also the tile's key
    bool textField; // also while a text field has the focus
};

constexpr auto kNone = Qt::NoModifier;

// Qt::Key_Launch0 is how the desktop's input layer delivers a game pad's A button.
const std::array kBindings{
    Binding{Qt::Key_Return, kNone, Action::Activate, true, true},
    Binding{Qt::Key_Enter, kNone, Action::Activate, true, true},
    Binding{Qt::Key_Select, kNone, Action::Activate, true, true},
    Binding{Qt::Key_Launch0, kNone, Action::Activate, true, true},
    Binding{Qt::Key_Space, kNone, Action::Activate, false, false},
    Binding{Qt::Key_Escape, kNone, Action::Back, true, true},
    Binding{Qt::Key_Back, kNone, Action::Back, true, true},
    Binding{Qt::Key_Up, kNone, Action::Up, true, false},
    Binding{Qt::Key_Down, kNone, Action::Down, true, false},
    Binding{Qt::Key_Left, kNone, Action::Left, true, false},
    Binding{Qt::Key_Right, kNone, Action::Right, true, false},
    Binding{Qt::Key_Tab, kNone, Action::Next, true, true},
    Binding{Qt::Key_Tab, Qt::ShiftModifier, Action::Previous, true, true},
    Binding{Qt::Key_Backtab, kNone, Action::Previous, true, true},
    Binding{Qt::Key_Backtab, Qt::ShiftModifier, Action::Previous, true, true},
    Binding{Qt::Key_PageUp, kNone, Action::PageUp, true, true},
    Binding{Qt::Key_PageDown, kNone, Action::PageDown, true, true},
    Binding{Qt::Key_F, kNone, Action::Favourite, true, false},
    Binding{Qt::Key_F, Qt::ControlModifier, Action::Search, true, true},
    Binding{Qt::Key_F11, kNone, Action::ToggleFullscreen, true, true},
    Binding{Qt::Key_F5, kNone, Action::Refresh, true, true},
    Binding{Qt::Key_L, kNone, Action::Tracks, true, false},
    Binding{Qt::Key_Z, kNone, Action::PictureFormat, true, false},
    Binding{Qt::Key_G, kNone, Action::Guide, true, false},
    Binding{Qt::Key_Guide, kNone, Action::Guide, true, false},
    Binding{Qt::Key_F, Qt::ControlModifier | Qt::MetaModifier, Action::ToggleFullscreen, true, true},
};

} // namespace

Action action(int key, Qt::KeyboardModifiers modifiers, Context context)
{
    // Keypad Enter arrives as Key_Enter with KeypadModifier; clearing that bit lets it match the
    // unmodified row.
    modifiers &= ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    for (const Binding &b : kBindings) {
        // Matching is exact, so Shift+Return matches no row and gives None.
        if (b.key != key || b.modifiers != modifiers)
            continue;
        // A matching row vetoed by the context returns None at once, without looking at later
        // rows: Space in the Tile context gives None.
        if ((context == Context::Tile && !b.tile) || (context == Context::TextField && !b.textField))
            return Action::None;
        return b.action;
    }
    return Action::None;
}

Action action(const QKeyEvent &event, Context context)
{
    return action(event.key(), event.modifiers(), context);
}

} // namespace KeyMap
