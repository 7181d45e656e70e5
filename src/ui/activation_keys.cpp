#include "activation_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

bool ActivationKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    // At the window only: from there the event goes on to the focused item.
    if (!qobject_cast<QWindow *>(watched))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Select && key->key() != Qt::Key_Launch0)
        return false;
    QKeyEvent enter(key->type(), Qt::Key_Return, key->modifiers(), QStringLiteral("\r"), key->isAutoRepeat(),
                    ushort(key->count()));
    QCoreApplication::sendEvent(watched, &enter);
    return true;
}
