#pragma once

#include <Qt>

// Keys mapped to what they mean in the ten-foot interface, in one place.
enum class InputAction { None, Activate, Back, Up, Down, Left, Right, Next, Previous };

inline InputAction actionForKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Select:
    case Qt::Key_Launch0: // game-pad A as delivered by the desktop's input layer
        return InputAction::Activate;
    case Qt::Key_Escape:
    case Qt::Key_Back:
        return InputAction::Back;
    case Qt::Key_Up:
        return InputAction::Up;
    case Qt::Key_Down:
        return InputAction::Down;
    case Qt::Key_Left:
        return InputAction::Left;
    case Qt::Key_Right:
        return InputAction::Right;
    case Qt::Key_Tab:
        return (modifiers & Qt::ShiftModifier) ? InputAction::Previous : InputAction::Next;
    case Qt::Key_Backtab:
        return InputAction::Previous;
    default:
        return InputAction::None;
    }
}
