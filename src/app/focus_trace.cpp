#include "focus_trace.h"

#include "log/console.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QKeyEvent>

#include <memory>

void traceFocusIfAsked(QWindow *window)
{
    auto *quick = qobject_cast<QQuickWindow *>(window);
    if (!quick || qEnvironmentVariableIsEmpty("VELKARAN_TRACE_FOCUS"))
        return;
    // A list moving its current row hands the focus to the list itself for a moment before the new row
    // takes it; printing that in-between item let a reader see a focus no user ever sees. The line is
    // written once the event that moved the focus is over, with where the focus settled.
    auto pending = std::make_shared<bool>(false);
    auto last = std::make_shared<QString>();
    QObject::connect(quick, &QQuickWindow::activeFocusItemChanged, quick, [quick, pending, last] {
        if (*pending)
            return;
        *pending = true;
        QMetaObject::invokeMethod(
            quick,
            [quick, pending, last] {
                *pending = false;
                const QQuickItem *item = quick->activeFocusItem();
                QString name = item ? item->objectName() : QString();
                if (item && name.isEmpty())
                    name = QString::fromLatin1(item->metaObject()->className());
                if (name == *last)
                    return;
                *last = name;
                consoleLine(QStringLiteral("[FOCUS] ") + name);
            },
            Qt::QueuedConnection);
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
