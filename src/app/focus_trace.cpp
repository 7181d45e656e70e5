#include "focus_trace.h"

#include "log/console.h"

#include <QQuickItem>
#include <QQuickWindow>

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
}
