// Memory of a big catalogue: the real preloading against a provider (a child process, so its bodies
// are not counted) serving 50,000 channels, 250,000 movies and 35,000 series shaped like big panels'
// answers. Prints the bodies' total, the resident memory before, at the peak and settled after, the
// ratios (peak - before) / bodies and (settled - before) / bodies, and the preload's time.
// Budgets: settled <= 1.0x, peak <= 1.5x.
//
// Then the client's resident memory at the login screen next to a bare Qt Quick window showing one
// text, both started here on the same platform. Budget: <= 1.5x the bare window.
#include "big_catalogue.h"
#include "preloading_model.h"
#include "screen_navigator.h"

#include "api/xtream_service.h"
#include "log/error_handlers.h"
#include "log/startup_log.h"
#include "platform/allocator_policy.h"
#include "platform/clock.h"
#include "platform/host_channels.h"
#include "storage/storage_service.h"
#include "support/app_process.h"
#include "support/fake_provider.h"
#include "support/temp_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

int serve()
{
    FakeProvider provider;
    const auto bodies = BigCatalogue::bodies();
    qint64 total = 0;
    for (const auto &[action, body] : bodies) {
        provider.setOverride(QLatin1String(action), {.body = body});
        total += body.size();
    }
    if (!provider.start())
        return 1;
    std::printf("%d %lld\n", int(provider.port()), total);
    std::fflush(stdout);
    // Serves until the parent closes our input.
    char c;
    while (std::fread(&c, 1, 1, stdin) == 1) {
    }
    provider.stop();
    return 0;
}

qint64 residentKiB(qint64 pid = 0)
{
    QFile status(pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

double mib(qint64 kib)
{
    return kib / 1024.0;
}

void preloadMemory(const char *self)
{
    QProcess provider;
    provider.start(QString::fromLocal8Bit(self), {QStringLiteral("--serve")});
    if (!provider.waitForReadyRead(300000)) {
        std::printf("the provider did not start\n");
        return;
    }
    const QList<QByteArray> first = provider.readLine().trimmed().split(' ');
    const int port = first.value(0).toInt();
    const qint64 bodies = first.value(1).toLongLong();

    TempStore store;
    StorageService storage(*store.storage);
    storage.saveCredentials(QStringLiteral("http://127.0.0.1:%1").arg(port), QLatin1String(FakeProvider::kUsername),
                            QLatin1String(FakeProvider::kPassword));
    SystemClock clock;
    HostChannels channels;
    StartupLog log(channels);
    ErrorHandlers errors(log);
    ScreenNavigator navigator;
    bool home = false;
    navigator.registerScreen(QStringLiteral("home"), [&home] {
        home = true;
        return std::make_unique<ScreenModel>(QUrl());
    });

    auto run = [&](XtreamService &xtream, const char *label) {
        QTest::qWait(500);
        const qint64 before = residentKiB();
        std::atomic<qint64> peak = before;
        std::atomic<bool> sampling = true;
        std::thread sampler([&] {
            while (sampling) {
                peak = std::max(peak.load(), residentKiB());
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        home = false;
        navigator.registerScreen(QStringLiteral("preloading"), [&] {
            return std::make_unique<PreloadingModel>(xtream, storage, errors,
                                                     PreloadingTimings{.stepLimitMs = 300000, .finishDelayMs = 0});
        });
        QElapsedTimer elapsed;
        elapsed.start();
        navigator.pushNamed(QStringLiteral("preloading"));
        QTest::qWaitFor([&] { return home; }, 600000);
        const qint64 ms = elapsed.elapsed();
        QTest::qWait(1000);
        sampling = false;
        sampler.join();
        const qint64 settled = residentKiB();
        const double body = bodies / 1024.0;
        std::printf("%s: bodies %.1f MiB, resident before %.1f MiB, peak %.1f MiB, settled %.1f MiB, preload %lld ms%s\n", label,
                    body / 1024.0, mib(before), mib(peak), mib(settled), ms, home ? "" : " (did not finish)");
        std::printf("%s: (peak - before) / bodies = %.2fx (budget 1.5x), (settled - before) / bodies = %.2fx (budget 1.0x)\n", label,
                    (peak - before) / body, (settled - before) / body);
    };
    {
        XtreamService xtream(storage, clock);
        run(xtream, "first preload");
        // A second preload while the first lists are still held (as open screens hold them): only the
        // new lists come on top, never a third copy.
        const QList<LiveChannel> heldChannels = QCoro::waitFor(xtream.getLiveChannels());
        const QList<VodStream> heldMovies = QCoro::waitFor(xtream.getMovies());
        const QList<SeriesStream> heldSeries = QCoro::waitFor(xtream.getSeries());
        xtream.clearCache();
        run(xtream, "second preload");
        std::printf("(held during the second preload: %lld channels, %lld movies, %lld series)\n",
                    qint64(heldChannels.size()), qint64(heldMovies.size()), qint64(heldSeries.size()));
    }
    provider.closeWriteChannel();
    provider.waitForFinished(10000);
}

qint64 settledResident(QProcess &process, const QByteArray &line)
{
    QByteArray out;
    QTest::qWaitFor([&] {
        out += process.readAll();
        return out.contains(line) || process.state() == QProcess::NotRunning;
    }, 120000);
    if (!out.contains(line))
        return 0;
    // Let the first frames, the deferred loads and the glyph caches happen.
    QTest::qWait(3000);
    return residentKiB(process.processId());
}

void loginMemory()
{
    const bool headless = qEnvironmentVariableIsEmpty("DISPLAY");
    QTemporaryDir home, profile;
    QProcessEnvironment env = AppProcess::environment(home, profile);
    if (headless)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    AppProcess::pointAt(env, QStringLiteral("http://127.0.0.1:9"));
    QProcess client;
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(QStringLiteral(VELKARAN_APP_BINARY), {});
    const qint64 clientKiB = settledResident(client, "[NAV] open login");
    client.kill();
    client.waitForFinished(10000);

    QProcess bare;
    bare.setProcessEnvironment(env);
    bare.setProcessChannelMode(QProcess::MergedChannels);
    bare.start(QStringLiteral(VELKARAN_BARE_WINDOW), {});
    const qint64 bareKiB = settledResident(bare, "shown");
    bare.kill();
    bare.waitForFinished(10000);

    std::printf("login screen: client %.1f MiB, bare Qt Quick window %.1f MiB (%s), ratio %.2fx (budget 1.5x)\n", mib(clientKiB),
                mib(bareKiB), headless ? "offscreen" : "xcb", bareKiB ? double(clientKiB) / bareKiB : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--serve") == 0) {
        QCoreApplication app(argc, argv);
        return serve();
    }
    QCoreApplication app(argc, argv);
    // As the client does first thing.
    applyAllocatorPolicy();
    preloadMemory(argv[0]);
    loginMemory();
    return 0;
}
