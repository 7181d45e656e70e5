/*
 * Attaches to a QML object and filters its key presses and releases, translating them through
 * KeyMap in the chosen context into the back and activated signals.
 */
#include "key_actions.h"

#include <QKeyEvent>
#include <QMetaMethod>

KeyActions::KeyActions(QObject *attachee) : QObject(attachee)
{
    attachee->installEventFilter(this);
}

void KeyActions::setContext(KeyMap::Context context)
{
    if (context == m_context)
        return;
    m_context = context;
    emit contextChanged();
}

bool KeyActions::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != parent() || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const KeyMap::Action action = KeyMap::action(*key, m_context);
    // Back is consumed only while a handler is connected, so otherwise Escape keeps propagating.
    if (action == KeyMap::Action::Back && isSignalConnected(QMetaMethod::fromSignal(&KeyActions::back))) {
        event->accept();
        // Releases and auto-repeats are consumed but emit nothing, so one press fires once.
        if (event->type() == QEvent::KeyPress && !key->isAutoRepeat())
            emit back();
        return true;
    }
    if (action != KeyMap::Action::Activate)
        return false;
    event->accept();
    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat())
        emit activated();
    return true;
}
