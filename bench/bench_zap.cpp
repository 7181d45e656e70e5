// Zapping speed: time from the engine's open to READY on a live TS paced in real time by the fake
// provider, against the mpv command-line player's loadfile-to-first-frame on the same address (read
// from its own log timestamps), alternating, in one run. Also: whether audio and video both started,
// and the time to READY after a reopen.
#include "desktop_player_backend.h"
#include "mpv_software_renderer.h"
#include "native_live_player_engine.h"
#include "support/player_rig.h"
#include "storage/storage_service.h"
#include "support/fake_provider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {
// Takes a copy, so sorting it leaves the caller's list alone. An empty list gives 0, and an even
// count averages the two middle values; for example, {3, 1, 4, 2} sorts to 1, 2, 3, 4 and gives
// 2.5.
double median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Pumps events in slices of up to 5 ms until the condition holds or the timeout passes. The final
// return checks the condition once more, so a condition met on the last pass still counts.
bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return done();
}

// Seconds from the CLI's opening of the address to its first video frame, from its log file.
double cliFirstFrame(const QString &url, const QString &logPath)
{
    // Removing the old log keeps a failed run from handing back the timestamps of an earlier run.
    QFile::remove(logPath);
    QProcess mpv;
    // Null video and audio outputs need no window or sound device, and --no-config ignores any
    // user configuration. With --frames=3, mpv quits after three frames.
    mpv.start(QStringLiteral("mpv"), {QStringLiteral("--no-config"), QStringLiteral("--vo=null"), QStringLiteral("--ao=null"),
                                      QStringLiteral("--frames=3"), QStringLiteral("--log-file=") + logPath, url});
    // A run that lasts over 30 s is killed and reaped, and whatever log it wrote is still parsed.
    if (!mpv.waitForFinished(30000)) {
        mpv.kill();
        mpv.waitForFinished();
    }
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return -1;
    // Log lines that begin with bracketed seconds are read, and lines without a stamp are skipped.
    // Only the first match of each marker counts. For example, opening at 0.120 and the first
    // frame at 0.870 give 750 ms. The result is -1 if the log is missing or either marker is
    // absent.
    static const QRegularExpression stamp(QStringLiteral("^\\[\\s*([0-9.]+)\\]"));
    double start = -1, first = -1;
    while (!log.atEnd()) {
        const QString line = QString::fromUtf8(log.readLine());
        const auto m = stamp.match(line);
        if (!m.hasMatch())
            continue;
        if (start < 0 && line.contains(QStringLiteral("Opening ") + url))
            start = m.captured(1).toDouble();
        if (first < 0 && line.contains(QStringLiteral("first video frame after restart shown")))
            first = m.captured(1).toDouble();
    }
    return start >= 0 && first >= 0 ? (first - start) * 1000.0 : -1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PlayerRig rig;
    PlayerContext &context = rig.context;
    // Extra libmpv options to try, as name=value arguments.
    for (const QString &arg : app.arguments().mid(1)) {
        if (arg.contains(QLatin1Char('=')))
            context.extraMpvOptions << qMakePair(arg.section(QLatin1Char('='), 0, 0), arg.section(QLatin1Char('='), 1));
    }

    FakeProvider provider;
    if (!provider.start()) {
        std::fprintf(stderr, "fake provider did not start\n");
        return 1;
    }
    QTemporaryDir tmp;
    // Television channels only: the fixture's radio station is audio only and has no first frame.
    QList<qint64> channels;
    const QSet<qint64> radio = FakeCatalogue::fixture().radioStreams;
    // Walks the ids upward from 100, skipping the fixture's radio ids, until seven channels are
    // collected.
    for (qint64 id = 100; channels.size() < 7; ++id) {
        if (!radio.contains(id))
            channels << id;
    }
    const int rounds = int(channels.size());
    QList<double> ours, cli;
    int audioStarted = 0, videoStarted = 0;
    // In each round, our engine is timed from open to READY, with a 20 s limit; a timeout adds no
    // sample. The round then waits up to 3 s for a rendered frame and up to 3 s for a sample rate.
    // The engine is disposed at the end of its scope, before mpv opens the same address, so the
    // two never play at once.
    for (int i = 0; i < rounds; ++i) {
        const QString url = provider.baseUrl() + QStringLiteral("/live/%1/%2/%3.ts").arg(provider.username(), provider.password()).arg(channels[i]);
        {
            NativeLivePlayerEngine engine(context);
            MpvSoftwareRenderer renderer(engine.desktopVideoController(), QSize(320, 240));
            QElapsedTimer t;
            t.start();
            engine.open(url, 3);
            if (waitUntil([&] { return engine.state().ready; }, 20000))
                ours << double(t.nsecsElapsed()) / 1e6;
            if (waitUntil([&] { return renderer.frameCount() > 0; }, 3000))
                ++videoStarted;
            if (waitUntil([&] { return engine.backend()->playerProperty(QStringLiteral("audio-params/samplerate")).toInt() > 0; }, 3000))
                ++audioStarted;
            engine.dispose();
        }
        const double c = cliFirstFrame(url, tmp.filePath(QStringLiteral("mpv.log")));
        // A negative CLI result (no log, or a missing marker) adds no sample.
        if (c >= 0)
            cli << c;
    }

    // The retry path: a live stream that ends is reopened after the reopen delay.
    QList<double> reopen;
    {
        QFile ts(FakeProvider::mediaDir() + QStringLiteral("/sample.ts"));
        ts.open(QIODevice::ReadOnly);
        const QByteArray bytes = ts.readAll();
        // Every /live/ path is served only the first fifth of the sample TS, so the stream ends
        // and the engine's retry path runs.
        provider.setOverride(QStringLiteral("/live/"), {.body = bytes.left(bytes.size() / 5), .contentType = QByteArray("video/mp2t")});
        NativeLivePlayerEngine engine(context);
        MpvSoftwareRenderer renderer(engine.desktopVideoController(), QSize(320, 240));
        QElapsedTimer t;
        bool retrying = false;
        // The timer restarts at each retry attempt, so each sample covers one reopen.
        QObject::connect(&engine, &NativeLivePlayerEngine::retryAttemptStream, [&] { retrying = true; t.start(); });
        engine.open(provider.baseUrl() + QStringLiteral("/live/%1/%2/200.ts").arg(provider.username(), provider.password()), 100);
        // Up to five reopens are measured, and the loop stops if no retry comes within 20 s. Each
        // reopen first waits up to 2 s for the state to leave READY, so the earlier READY is not
        // counted. It then waits up to 20 s for READY without buffering.
        for (int i = 0; i < 5; ++i) {
            retrying = false;
            if (!waitUntil([&] { return retrying; }, 20000))
                break;
            waitUntil([&] { return !engine.state().ready || engine.state().buffering; }, 2000);
            if (waitUntil([&] { return engine.state().ready && !engine.state().buffering; }, 20000))
                reopen << double(t.nsecsElapsed()) / 1e6;
        }
        engine.dispose();
        // Clears the overrides so the provider serves its normal responses again.
        provider.clearOverrides();
    }

    // An empty list gives a median of 0, and each ratio prints 0 when the CLI median is 0.
    const double o = median(ours), c = median(cli), r = median(reopen);
    std::printf("zap: open -> READY, median of %lld: %.0f ms\n", qlonglong(ours.size()), o);
    std::printf("zap: mpv CLI loadfile -> first frame (default probing), median of %lld: %.0f ms\n", qlonglong(cli.size()), c);
    std::printf("zap: ratio ours / CLI = %.2f (budget <= 0.50)\n", c > 0 ? o / c : 0.0);
    std::printf("zap: audio started %d/%d, video started %d/%d\n", audioStarted, rounds, videoStarted, rounds);
    // The fixed reopen delay is subtracted to show how long the reopen itself took.
    std::printf("zap: retry -> READY after a reopen, median of %lld: %.0f ms (of which %lld ms reopen delay; "
                "without it %.0f ms, ratio to CLI %.2f)\n",
                qlonglong(reopen.size()), r, qlonglong(BackendTimings::kReopenDelay.count()),
                r - double(BackendTimings::kReopenDelay.count()), c > 0 ? (r - BackendTimings::kReopenDelay.count()) / c : 0.0);
    return 0;
}
