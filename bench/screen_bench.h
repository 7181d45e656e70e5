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

// An interaction as the user sees it: the browser's pass, the grid told of the rows that changed and
// laid out again. The share before the layout (the pass and the signals it sends) is shown beside the
// whole.
class GridTiming
{
public:
    explicit GridTiming(QQuickItem *grid) : m_grid(grid) {}

    void timed(std::vector<double> &into, const std::function<void()> &interaction)
    {
        QElapsedTimer t;
        t.start();
        interaction();
        double &pass = m_passMax[&into];
        pass = std::max(pass, t.nsecsElapsed() / 1e6);
        QMetaObject::invokeMethod(m_grid, "forceLayout");
        into.push_back(t.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void report(const char *label, const std::vector<double> &ms)
    {
        const double frame = 1000.0 / 60.0;
        const double max = *std::max_element(ms.begin(), ms.end());
        std::printf("%-40s max %6.2f ms, median %6.2f ms (%.2fx), before the layout max %6.2f ms: max / 60 Hz frame = "
                    "%.2fx (budget 1.0x)\n",
                    label, max, medianMs(ms), medianMs(ms) / frame, m_passMax[&ms], max / frame);
        m_passMax.erase(&ms);
    }

private:
    QQuickItem *m_grid;
    std::map<const std::vector<double> *, double> m_passMax;
};

} // namespace ScreenBench
