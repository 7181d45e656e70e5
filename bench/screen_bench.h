#pragma once
// What the benchmarks that time a screen in a window share: its window, its items, the figures.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include <sys/resource.h>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ScreenBench {

inline double medianMs(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline qint64 residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

inline QQuickItem *findItem(QQuickItem *item, const std::function<bool(QQuickItem *)> &wanted)
{
    if (wanted(item))
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findItem(child, wanted))
            return found;
    return nullptr;
}

inline QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    return findItem(item, [&](QQuickItem *i) { return i->objectName() == name; });
}

// The view at viewUrl in a window of the given height, as the user has it, with its property named
// viewProperty set to model. Null (and why, printed) when the window could not be made.
inline std::unique_ptr<QObject> showInWindow(QQmlEngine &engine, const char *viewUrl, const char *viewProperty,
                                             QObject *model, int height)
{
    QQmlComponent component(&engine);
    const QString qml = QStringLiteral(R"QML(
import QtQuick
import QtQuick.Window
Window {
    required property var target
    width: 1920; height: %1; visible: true
    Loader {
        anchors.fill: parent
        focus: true
        Component.onCompleted: setSource("%2", { "%3": target })
    }
})QML")
                            .arg(height)
                            .arg(QLatin1String(viewUrl), QLatin1String(viewProperty));
    component.setData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/bench/Window.qml")));
    std::unique_ptr<QObject> window(
        component.createWithInitialProperties({{QStringLiteral("target"), QVariant::fromValue(model)}}));
    if (!qobject_cast<QQuickWindow *>(window.get())) {
        std::printf("window not made: %s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    QCoreApplication::processEvents();
    return window;
}

// The calling thread's own CPU time in milliseconds: on a busy machine the wall time of an interaction
// also holds the time the thread waited for a core, which this leaves out.
inline double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// How often the calling thread gave up its core so far: waiting (a lock, a read, a sleep) and taken off
// it by the scheduler.
struct Switches
{
    long waited = 0;
    long preempted = 0;
    static Switches now()
    {
        rusage u{};
        getrusage(RUSAGE_THREAD, &u);
        return {u.ru_nvcsw, u.ru_nivcsw};
    }
};

// An interaction as the user sees it: the browser's pass, the grid told of the rows that changed and
// laid out again. The share before the layout (the pass and the signals it sends) is shown beside the
// whole, and the largest CPU time of the interface thread beside the wall time; for the slowest
// interaction, how often the thread waited and how often it was preempted, which tells a wait of our
// own from a busy machine.
class GridTiming
{
public:
    explicit GridTiming(QQuickItem *grid) : m_grid(grid) {}

    void timed(std::vector<double> &into, const std::function<void()> &interaction)
    {
        QElapsedTimer t;
        const double cpu0 = threadCpuMs();
        const Switches before = Switches::now();
        t.start();
        interaction();
        double &pass = m_passMax[&into];
        pass = std::max(pass, t.nsecsElapsed() / 1e6);
        QMetaObject::invokeMethod(m_grid, "forceLayout");
        into.push_back(t.nsecsElapsed() / 1e6);
        if (into.back() >= *std::max_element(into.begin(), into.end())) {
            const Switches after = Switches::now();
            m_slowest[&into] = {after.waited - before.waited, after.preempted - before.preempted};
        }
        double &cpu = m_cpuMax[&into];
        cpu = std::max(cpu, threadCpuMs() - cpu0);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void report(const char *label, const std::vector<double> &ms)
    {
        const double frame = 1000.0 / 60.0;
        const double max = *std::max_element(ms.begin(), ms.end());
        std::printf("%-40s max %6.2f ms, median %6.2f ms (%.2fx), before the layout max %6.2f ms, CPU max %6.2f ms "
                    "(%.2fx), slowest waited %ld / preempted %ld times: max / 60 Hz frame = %.2fx (budget 1.0x)\n",
                    label, max, medianMs(ms), medianMs(ms) / frame, m_passMax[&ms], m_cpuMax[&ms],
                    m_cpuMax[&ms] / frame, m_slowest[&ms].waited, m_slowest[&ms].preempted, max / frame);
        m_passMax.erase(&ms);
        m_cpuMax.erase(&ms);
        m_slowest.erase(&ms);
    }

private:
    QQuickItem *m_grid;
    std::map<const std::vector<double> *, double> m_passMax;
    std::map<const std::vector<double> *, double> m_cpuMax;
    std::map<const std::vector<double> *, Switches> m_slowest;
};

} // namespace ScreenBench
