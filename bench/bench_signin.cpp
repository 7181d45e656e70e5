// Sign-in speed: the real preloading (the line's check, then the five lists in their order, each asked
// for while the one before arrives; no pause at the end) over loopback against a provider serving a
// big panel's catalogue from bodies encoded beforehand. Prints for each list its bytes and when its
// item was done (from the start of the preload), then the whole preload against
// a plain transfer of the same bodies plus their decode, both measured in this run (the best of a
// few rounds each). Budget: preload work <= 1.5x transfer + decode.
#include "big_catalogue.h"
#include "preloading_model.h"
#include "screen_navigator.h"

#include "api/http_fetch.h"
#include "api/xtream_decode.h"
#include "api/xtream_service.h"
#include "log/error_handlers.h"
#include "log/startup_log.h"
#include "platform/allocator_policy.h"
#include "platform/clock.h"
#include "platform/host_channels.h"
#include "storage/storage_service.h"
#include "support/fake_provider.h"
#include "support/temp_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr int kRounds = 3;

// The preload's steps in its order, after the line's check: the action each asks for.
const char *const kSteps[] = {"get_live_streams", "get_vod_streams", "get_series", "get_live_categories", ""};

struct Bench
{
    FakeProvider provider;
    QHash<QByteArray, QByteArray> bodies; // action -> body ("" = the account call)
    TempStore store;
    StorageService storage{*store.storage};
    SystemClock clock;
    HostChannels channels;
    StartupLog log{channels};
    ErrorHandlers errors{log};
};

qint64 bytesOf(Bench &bench, const char *action)
{
    return bench.bodies.value(QByteArray(action)).size();
}

double mbPerSecond(qint64 bytes, double ms)
{
    return ms > 0 ? bytes / (ms * 1000.0) : 0.0;
}

// One action fetched whole, as plainly as the network manager allows, and decoded: (ms, ms).
std::pair<double, double> transferAndDecode(Bench &bench, QNetworkAccessManager &network, const QString &action)
{
    QList<std::pair<QString, QString>> query{{QStringLiteral("username"), bench.provider.username()},
                                             {QStringLiteral("password"), bench.provider.password()}};
    if (!action.isEmpty())
        query.append({QStringLiteral("action"), action});
    HttpFetch::Options options;
    options.bodyPadding = XtreamDecode::kBodyPadding;
    QElapsedTimer timer;
    timer.start();
    const HttpFetch::Result result = QCoro::waitFor(
        HttpFetch::get(&network, HttpFetch::withQuery(bench.provider.baseUrl() + QStringLiteral("/player_api.php"), query), options));
    const double transfer = timer.nsecsElapsed() / 1e6;
    if (!result.ok)
        std::printf("plain transfer of %s failed: %s\n", qPrintable(action), qPrintable(result.error));
    timer.restart();
    qsizetype decoded = 0;
    if (action == QLatin1String("get_live_streams"))
        decoded = XtreamDecode::list<LiveChannel>(result.body).value_or(QList<LiveChannel>()).size();
    else if (action == QLatin1String("get_vod_streams"))
        decoded = XtreamDecode::list<VodStream>(result.body).value_or(QList<VodStream>()).size();
    else if (action == QLatin1String("get_series"))
        decoded = XtreamDecode::list<SeriesStream>(result.body).value_or(QList<SeriesStream>()).size();
    else if (action == QLatin1String("get_live_categories"))
        decoded = XtreamDecode::list<LiveCategory>(result.body).value_or(QList<LiveCategory>()).size();
    else
        decoded = XtreamDecode::account(result.body).userInfoObject ? 1 : 0;
    const double decode = timer.nsecsElapsed() / 1e6;
    if (decoded == 0)
        std::printf("nothing decoded from %s\n", qPrintable(action));
    return {transfer, decode};
}

struct Preload
{
    double totalMs = 0;
    double doneAtMs[5] = {};
    bool finished = false;
};

Preload preload(Bench &bench)
{
    XtreamService xtream(bench.storage, bench.clock);
    ScreenNavigator navigator;
    bool home = false;
    navigator.registerScreen(QStringLiteral("home"), [&home] {
        home = true;
        return std::make_unique<ScreenModel>(QUrl());
    });
    QElapsedTimer timer;
    Preload result;
    navigator.registerScreen(QStringLiteral("preloading"), [&] {
        auto model = std::make_unique<PreloadingModel>(xtream, bench.storage, bench.errors,
                                                       PreloadingTimings{.stepLimitMs = 300000, .finishDelayMs = 0});
        PreloadingModel *raw = model.get();
        QObject::connect(raw, &PreloadingModel::itemsChanged, raw, [&, raw] {
            const double now = timer.nsecsElapsed() / 1e6;
            for (int i = 0; i < 5; ++i) {
                if (raw->status(i) == PreloadingModel::Done && result.doneAtMs[i] == 0)
                    result.doneAtMs[i] = now;
            }
        });
        return model;
    });
    timer.start();
    navigator.pushNamed(QStringLiteral("preloading"));
    (void)QTest::qWaitFor([&] { return home; }, 600000);
    result.totalMs = timer.nsecsElapsed() / 1e6;
    result.finished = home;
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // As the client does first thing.
    applyAllocatorPolicy();

    Bench bench;
    qint64 total = 0;
    for (const auto &[action, body] : BigCatalogue::bodies()) {
        bench.provider.setOverride(QLatin1String(action), {.body = body});
        bench.bodies.insert(QByteArray(action), body);
        total += body.size();
    }
    if (!bench.provider.start()) {
        std::printf("the provider did not start\n");
        return 1;
    }
    bench.provider.storeLine(bench.storage);

    QNetworkAccessManager network;
    double plainBest = std::numeric_limits<double>::max(), transferBest = 0, decodeBest = 0;
    Preload best;
    best.totalMs = std::numeric_limits<double>::max();
    for (int round = 0; round < kRounds; ++round) {
        // The preload's own calls: the line's check, the five steps.
        double transfer = 0, decode = 0;
        for (const char *action : {"", "get_live_streams", "get_vod_streams", "get_series", "get_live_categories", ""}) {
            const auto [t, d] = transferAndDecode(bench, network, QLatin1String(action));
            transfer += t;
            decode += d;
        }
        if (transfer + decode < plainBest) {
            plainBest = transfer + decode;
            transferBest = transfer;
            decodeBest = decode;
        }
    }
    // The preloads after all the plain rounds: the preload gives the heap's free memory back at its
    // end, which would make the next plain decode fault its pages in again.
    for (int round = 0; round < kRounds; ++round) {
        const Preload run = preload(bench);
        if (!run.finished)
            std::printf("round %d: the preload did not reach the home shell\n", round + 1);
        else if (run.totalMs < best.totalMs)
            best = run;
    }

    std::printf("catalogue %.1f MB; best of %d rounds\n", total / 1e6, kRounds);
    for (int i = 0; i < 5; ++i) {
        const qint64 bytes = bytesOf(bench, kSteps[i]);
        std::printf("  %-22s %10lld bytes   done at %8.1f ms\n", *kSteps[i] ? kSteps[i] : "account", bytes,
                    best.doneAtMs[i]);
    }
    std::printf("preload work %.1f ms (%.1f MB/s); plain transfer %.1f ms + decode %.1f ms = %.1f ms\n", best.totalMs,
                mbPerSecond(total, best.totalMs), transferBest, decodeBest, plainBest);
    std::printf("preload work / (plain transfer of the same bodies + decode) = %.2fx (budget 1.5x)\n", best.totalMs / plainBest);
    bench.provider.stop();
    return 0;
}
