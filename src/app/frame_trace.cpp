#include "frame_trace.h"

#include "log/console.h"

#include <QElapsedTimer>
#include <QQuickWindow>

#include <memory>

void traceFramesIfAsked(QWindow *window)
{
    auto *quick = qobject_cast<QQuickWindow *>(window);
    if (!quick || qEnvironmentVariableIsEmpty("VELKARAN_TRACE_FRAMES"))
        return;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // Swaps may happen on the render thread: the time is taken there, the line is printed here.
    QObject::connect(quick, &QQuickWindow::frameSwapped, quick, [quick, clock] {
        const double ms = double(clock->nsecsElapsed()) / 1e6;
        QMetaObject::invokeMethod(quick, [ms] { consoleLine(QStringLiteral("[FRAME] %1").arg(ms, 0, 'f', 1)); },
                                  Qt::QueuedConnection);
    }, Qt::DirectConnection);
}
