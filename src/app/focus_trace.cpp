#include "focus_trace.h"

#include "log/console.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QKeyEvent>

void traceFocusIfAsked(QWindow *window)
{
    auto *quick = qobject_cast<QQuickWindow *>(window);
    if (!quick || qEnvironmentVariableIsEmpty("VELKARAN_TRACE_FOCUS"))
        return;
    QObject::connect(quick, &QQuickWindow::activeFocusItemChanged, quick, [quick] {
        const QQuickItem *item = quick->activeFocusItem();
        QString name = item ? item->objectName() : QString();
        if (item && name.isEmpty())
            name = QString::fromLatin1(item->metaObject()->className());
        consoleLine(QStringLiteral("[FOCUS] ") + name);
    });
    // Which keys reached the window tells a lost key from one that arrived and moved nothing.
    struct KeyTrace : QObject
    {
        using QObject::QObject;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress)
                consoleLine(QStringLiteral("[KEY] 0x") + QString::number(static_cast<QKeyEvent *>(e)->key(), 16));
            return false;
        }
    };
    quick->installEventFilter(new KeyTrace(quick));
}
