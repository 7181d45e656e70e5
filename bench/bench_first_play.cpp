// The first play after sign-in, in the real client on the X display: sign in with the keyboard against
// the fake provider, open the first movie and press "Reproduzir", and measure, from the client's own
// frame times (VELKARAN_TRACE_FRAMES), the longest wait between two frames of the window from that key
// until the first progress save (playback running for a few seconds). The client loads libmpv on the
// first play; the window is expected to keep drawing meanwhile.
#include "support/e2e_run.h"
#include "support/key_driver.h"
#include "support/x_driver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr double kFrameBudgetMs = 50.0;

bool fail(AppProcess &app, const char *what)
{
    std::fprintf(stderr, "bench_first_play: %s\n%s\n", what, app.read().right(4000).constData());
    return false;
}

// The times of the "[FRAME] <ms>" lines of that output, in order.
QList<double> frameTimes(const QByteArray &out)
{
    QList<double> times;
    for (const QByteArray &line : out.split('\n'))
        if (line.startsWith("[FRAME] "))
            times << line.mid(8).trimmed().toDouble();
    return times;
}

bool run()
{
    E2eRun client;
    if (const QString problem = client.prepare(20, 40, 5); !problem.isEmpty()) {
        std::fprintf(stderr, "bench_first_play: %s\n", qPrintable(problem));
        return false;
    }
    QFile feature(QDir(FakeProvider::mediaDir()).filePath(QStringLiteral("feature.ts")));
    if (!feature.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_first_play: no feature.ts in %s\n", qPrintable(FakeProvider::mediaDir()));
        return false;
    }
    client.provider.setOverride(QStringLiteral("/movie/"), {.body = feature.readAll(), .contentType = "video/mp2t"});
    client.env.insert(QStringLiteral("VELKARAN_TRACE_FRAMES"), QStringLiteral("continuous"));
    if (!client.start())
        return fail(client.app, "the client did not start");
    AppProcess &app = client.app;
    const KeyDriver keys{app};
    if (!keys.signIn(client.provider.username(), client.provider.password()))
        return fail(app, "sign-in");
    // "Filmes", "Todos", the first movie, its details.
    if (!keys.focusIs("tab_0") || !keys.focusMoves(QStringLiteral("Right")) || !keys.focusIs("tab_1")
        || !keys.focusMoves(QStringLiteral("Right")) || !keys.focusIs("tab_2") || !XDriver::key(QStringLiteral("Return"))
        || !app.waitFor("[MOVIES] catalogue: 40 movies", 20000) || !keys.focusMoves(QStringLiteral("Down"))
        || !keys.focusIs("movies_first_category") || !XDriver::key(QStringLiteral("Right"))
        || !QTest::qWaitFor([&] { return app.focused().startsWith("movie_"); }, 20000)
        || !XDriver::key(QStringLiteral("Return")) || !keys.focusIs("playButton"))
        return fail(app, "the way to the movie");
    // The details settle (their poster and texts) before the key: two screenshots in a row alike.
    QImage last;
    (void)QTest::qWaitFor([&] {
        const QImage now = XDriver::screen(QStringLiteral("bench_first_play_details"));
        const bool same = !last.isNull() && now == last;
        last = now;
        return same;
    }, 10000);
    const qsizetype before = app.read().size();
    if (!XDriver::key(QStringLiteral("Return")) || !app.waitFor("[MOVIES] play from 0 s", 20000))
        return fail(app, "Reproduzir");
    if (!app.waitFor("[MOVIES] progress saved", 60000))
        return fail(app, "playback never got going");
    XDriver::screen(QStringLiteral("bench_first_play"));

    const QByteArray all = app.read();
    // From the last frame before the key: a freeze that starts at once counts too.
    const QList<double> earlier = frameTimes(all.left(before));
    QList<double> times = frameTimes(all.mid(before, all.indexOf("[MOVIES] progress saved", before) - before));
    if (!earlier.isEmpty())
        times.prepend(earlier.last());
    if (times.size() < 2)
        return fail(app, "no frames traced");
    double longest = 0;
    qsizetype longestAt = 1;
    for (qsizetype i = 1; i < times.size(); ++i) {
        if (times[i] - times[i - 1] > longest) {
            longest = times[i] - times[i - 1];
            longestAt = i;
        }
    }
    // What the client said during the longest gap tells what held the window.
    bool inside = false;
    int shown = 0;
    QByteArray said;
    for (const QByteArray &line : all.split('\n')) {
        if (line.startsWith("[FRAME] ")) {
            if (inside)
                break;
            inside = std::abs(line.mid(8).trimmed().toDouble() - times[longestAt - 1]) < 0.05;
            if (inside)
                std::printf("  the gap began %.0f ms after the key; the line before it: %s\n",
                            times[longestAt - 1] - times.first(), said.left(160).constData());
        } else if (inside && shown++ < 12) {
            std::printf("  during the gap: %s\n", line.left(160).constData());
        } else if (!line.startsWith("[KEY]") && !line.trimmed().isEmpty()) {
            said = line;
        }
    }
    std::printf("frames from the key to the first progress save: %lld over %.0f ms, longest gap %.1f ms\n",
                static_cast<long long>(times.size()), times.last() - times.first(), longest);
    std::printf("longest frame gap / %.0f ms = %.2fx (budget 1.0x)\n", kFrameBudgetMs, longest / kFrameBudgetMs);
    std::fflush(stdout);
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_first_play: needs an X display (./dev bench starts one)\n");
        return 1;
    }
    return run() ? 0 : 1;
}
