// The "Guia TV" grid on a category of 500 channels, in a window, with guides from a provider on
// loopback: each key (Right and Left along a row, Down through all 500 channels, page keys) timed from
// the key event to the grid laid out again with the rows it builds, as the maximum and the median
// share of a 60 Hz frame; then how many guides the grid holds after the walk, against the category.
// The programmes of a row are painted when the frame is drawn, not in the key's pass: a move across
// time repaints every row in view, so those keys are also shown with every row painted again.
// Budget: every key within one 60 Hz frame (16.7 ms), the maximum. Printed, never asserted.
#include "screen_bench.h"
#include "support/fake_provider.h"
#include "support/temp_store.h"

#include "api/xtream_service.h"
#include "guide_grid.h"
#include "guide_lane.h"
#include "platform/clock.h"
#include "storage/storage_service.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_LiveTvPlugin)

using namespace ScreenBench;

namespace {
constexpr int kChannels = 500;

// Lets answers arrive and deferred deletions run, as between two keys of a user.
void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    FakeCatalogue catalogue = FakeCatalogue::fixture();
    QList<LiveChannel> channels;
    QJsonArray streams;
    for (int i = 0; i < kChannels; ++i) {
        const qint64 id = 5000 + i;
        const QString name = QStringLiteral("Canal %1").arg(i + 1);
        QJsonObject o = FakeCatalogue::liveChannel(id, name, QStringLiteral("1"));
        o.insert(QStringLiteral("tv_archive"), i % 3 == 0 ? 1 : 0);
        streams.append(o);
        channels << LiveChannel{id, name, QString(), QStringLiteral("1"), i % 3 == 0};
    }
    catalogue.liveStreams = streams;
    FakeProvider provider(catalogue);
    if (!provider.start())
        return 1;
    TempStore store;
    StorageService settings{*store.storage};
    provider.storeLine(settings);
    SystemClock clock;
    XtreamService xtream{settings, clock};
    GuideGrid grid(xtream, clock);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    std::unique_ptr<QObject> window = ScreenBench::showInWindow(engine, "qrc:/Velkaran/Features/LiveTv/GuideGridView.qml", "grid", &grid, 1080);
    if (!window)
        return 1;
    auto *view = qobject_cast<QQuickWindow *>(window.get());
    const qint64 beforeKb = residentKb();
    grid.open({[&] { return int(channels.size()); }, [&](int i) { return channels.at(i); }});
    QQuickItem *rows = findItem(view->contentItem(), QStringLiteral("guideRows"));
    QQuickItem *keys = findItem(view->contentItem(), QStringLiteral("guideGrid"));
    if (!rows || !keys || !keys->hasActiveFocus()) {
        std::printf("grid not shown or not focused\n");
        return 1;
    }
    settle(1500);

    // Wall time and the interface thread's own CPU time (see threadCpuMs).
    struct Times
    {
        std::vector<double> wall, cpu;
    };
    // A key as the user gives it: the event to the focused item, the model's move, the rows laid out
    // again (delegates made for rows coming into view).
    const auto timed = [&](Qt::Key key, Times &into) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QElapsedTimer t;
        const double cpu0 = threadCpuMs();
        t.start();
        QCoreApplication::sendEvent(view, &press);
        QMetaObject::invokeMethod(rows, "forceLayout");
        into.wall.push_back(t.nsecsElapsed() / 1e6);
        into.cpu.push_back(threadCpuMs() - cpu0);
        QCoreApplication::sendEvent(view, &release);
        settle(4);
    };
    const auto report = [](const char *label, const Times &ms) {
        const double frame = 1000.0 / 60.0;
        const double max = *std::max_element(ms.wall.begin(), ms.wall.end());
        const double cpuMax = *std::max_element(ms.cpu.begin(), ms.cpu.end());
        std::printf("%-44s max %6.2f ms = %.2fx, median %6.2f ms = %.2fx; CPU max %6.2f ms = %.2fx, median %.2fx "
                    "(budget 1.0x)\n",
                    label, max, max / frame, medianMs(ms.wall), medianMs(ms.wall) / frame, cpuMax, cpuMax / frame,
                    medianMs(ms.cpu) / frame);
    };

    // Every row in view painted as the frame after the key would: the upper bound of that frame's work.
    const auto paintRows = [&](Times &into) {
        std::vector<GuideLane *> lanes;
        for (int i = grid.firstRow(); i <= grid.firstRow() + grid.visibleRows(); ++i) {
            QQuickItem *row = nullptr;
            QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, i));
            if (row)
                ScreenBench::findItem(row, [&](QQuickItem *item) {
                    if (auto *lane = qobject_cast<GuideLane *>(item))
                        lanes.push_back(lane);
                    return false;
                });
        }
        QElapsedTimer t;
        const double cpu0 = threadCpuMs();
        t.start();
        for (GuideLane *lane : lanes) {
            QImage image(lane->size().toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            lane->paint(&painter);
        }
        into.wall.back() += t.nsecsElapsed() / 1e6;
        into.cpu.back() += threadCpuMs() - cpu0;
    };

    Times right, left, down, up, pages, acrossPainted;
    for (int i = 0; i < 40; ++i) {
        timed(Qt::Key_Right, right);
        acrossPainted.wall.push_back(right.wall.back());
        acrossPainted.cpu.push_back(right.cpu.back());
        paintRows(acrossPainted);
    }
    for (int i = 0; i < 80; ++i) {
        timed(Qt::Key_Left, left);
        acrossPainted.wall.push_back(left.wall.back());
        acrossPainted.cpu.push_back(left.cpu.back());
        paintRows(acrossPainted);
    }
    for (int i = 1; i < kChannels; ++i)
        timed(Qt::Key_Down, down);
    for (int i = 0; i < 60; ++i)
        timed(Qt::Key_Up, up);
    for (int i = 0; i < 20; ++i)
        timed(i % 4 < 2 ? Qt::Key_PageUp : Qt::Key_PageDown, pages);
    settle(1000);
    const qint64 afterKb = residentKb();

    std::printf("%d channels, %d rows on screen, a key's time per move / 60 Hz frame:\n", kChannels, grid.visibleRows());
    report("  Right along a row", right);
    report("  Left along a row (into the past)", left);
    report("  Right and Left, every row in view painted", acrossPainted);
    report("  Down through every channel", down);
    report("  Up", up);
    report("  PageUp / PageDown", pages);
    std::printf("guides held after the walk: %d of %d channels (every row passed on the way down); guide requests "
                "sent: %d; resident %lld MB before the grid opened, %lld MB after (%.2fx)\n",
                grid.heldGuides(), kChannels, provider.requestCount(QStringLiteral("get_simple_data_table")),
                beforeKb / 1024, afterKb / 1024, double(afterKb) / double(beforeKb));
    return 0;
}
