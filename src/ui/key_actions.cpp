#include "key_actions.h"

#include <QKeyEvent>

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
    if (KeyMap::action(*key, m_context) != KeyMap::Action::Activate)
        return false;
    event->accept();
    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat())
        emit activated();
    return true;
}
