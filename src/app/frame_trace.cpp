#include "frame_trace.h"

#include "log/console.h"

#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTimer>

#include <memory>

void traceFramesIfAsked(QWindow *window)
{
    auto *quick = qobject_cast<QQuickWindow *>(window);
    if (!quick || qEnvironmentVariableIsEmpty("VELKARAN_TRACE_FRAMES"))
        return;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // "continuous": the window draws again as soon as a frame is out, as it does while anything moves,
    // so a gap between frames is the window being held, never the window having nothing to draw.
    const bool continuous = qgetenv("VELKARAN_TRACE_FRAMES") == "continuous";
    // Swaps may happen on the render thread: the time is taken there, the line is printed here.
    QObject::connect(quick, &QQuickWindow::frameSwapped, quick, [quick, clock, continuous] {
        const double ms = double(clock->nsecsElapsed()) / 1e6;
        QMetaObject::invokeMethod(
            quick,
            [quick, ms, continuous] {
                consoleLine(QStringLiteral("[FRAME] %1").arg(ms, 0, 'f', 1));
                if (continuous)
                    quick->update();
            },
            Qt::QueuedConnection);
    }, Qt::DirectConnection);
    // A frame can be missing because nothing changed or because the interface thread was held: a
    // timer that comes late tells the second.
    auto *beat = new QTimer(quick);
    auto last = std::make_shared<double>(0);
    QObject::connect(beat, &QTimer::timeout, quick, [clock, last] {
        const double now = double(clock->nsecsElapsed()) / 1e6;
        if (*last > 0 && now - *last > 50)
            consoleLine(QStringLiteral("[HELD] %1 ms until %2").arg(now - *last, 0, 'f', 1).arg(now, 0, 'f', 1));
        *last = now;
    });
    beat->start(10);
}
