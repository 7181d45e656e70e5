// Playback cost: the CPU a 1080p H.264 clip costs played in the client's full-screen picture (the
// movie player's surface in a 1920x1080 Qt Quick window), against the mpv command line playing the
// same clip full screen on the same X display, both over the same stretch of steady playback, in one
// run. Prints CPU seconds per second of each and their ratio.
#include "mpv_video_controller.h"
#include "mpv_video_item.h"
#include "native_live_player_engine.h"
#include "player_context.h"
#include "support/player_rig.h"
#include "storage/storage_service.h"
#include "vod_player.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>


#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(Velkaran_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)

namespace {
constexpr int kClipSeconds = 25;
constexpr int kWarmUpMs = 2000; // opening, probing and the first frames are not steady playback
constexpr int kMeasureMs = 20000;
constexpr double kBudget = 1.2;
// Per second, the two are compared only while each shows every frame. On software OpenGL the mpv
// command line shows about 14 full-HD frames a second at most, even when told never to drop one (it
// falls behind the clip instead), so a 25 fps clip would weigh its 14 frames against the client's 25.
// A television rate of 12 fps keeps both whole; per frame shown is printed as well.
constexpr int kClipFps = 12;
// Below this share of the clip's frames shown, a player is said to have fallen behind.
constexpr double kKeptUp = 0.97;

int fail(const char *what)
{
    std::fprintf(stderr, "bench_playback_cpu: %s\n", what);
    return 1;
}

// Both wait in the event loop rather than polling it: the client's figure is this process's CPU.
bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(20);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

double selfCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// User plus system time of a running process, all its threads, from /proc; -1 once it is gone.
double processCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The command name may hold spaces; the fields after it are counted from its closing bracket.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the name.
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

bool makeClip(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc2=size=1920x1080:rate=%1:duration=%2").arg(kClipFps).arg(kClipSeconds),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:duration=%1").arg(kClipSeconds), QStringLiteral("-c:v"),
                  QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"),
                  QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"), path});
    return ffmpeg.waitForFinished(300000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0
        && QFile(path).size() > 0;
}

// The player's own frame counters: where the picture is in the clip, and the frames it dropped on
// the way (at the output and in the decoder).
struct Progress
{
    qint64 frame = 0, voDropped = 0, decoderDropped = 0;
    static QList<QString> names()
    {
        return {QStringLiteral("estimated-frame-number"), QStringLiteral("frame-drop-count"),
                QStringLiteral("decoder-frame-drop-count")};
    }
    static Progress read(const std::function<qint64(const QString &)> &property)
    {
        return {property(names()[0]), property(names()[1]), property(names()[2])};
    }
};

struct Figures
{
    double cpu = 0;   // CPU seconds over the measured stretch
    double wall = 0;  // its seconds
    int windowFrames = -1; // frames the client's window drew
    int intoWindow = -1;   // the client's video item was the whole window (1) or part of the scene (0)
    qint64 straightFrames = -1; // window frames in which libmpv drew straight into the window
    Progress from, to;

    double shownPerSecond() const
    {
        return double((to.frame - from.frame) - (to.voDropped - from.voDropped) - (to.decoderDropped - from.decoderDropped)) / wall;
    }
    void print(const char *who) const
    {
        std::printf("playback cpu: %-6s %.3f CPU s/s over %.1f s; clip advanced %lld frames, dropped %lld at output + %lld "
                    "in decoder = %.1f shown/s",
                    who, cpu / wall, wall, to.frame - from.frame, to.voDropped - from.voDropped,
                    to.decoderDropped - from.decoderDropped, shownPerSecond());
        if (windowFrames >= 0)
            std::printf("; window drew %.1f frames/s", windowFrames / wall);
        if (intoWindow >= 0)
            std::printf("; the picture %s", intoWindow ? "is the whole window" : "is drawn through a texture");
        if (straightFrames >= 0 && windowFrames >= 0)
            std::printf(", drawn by libmpv straight into it in %lld of the %d window frames", straightFrames, windowFrames);
        std::printf("\n");
    }
};

// One property of a running mpv through its JSON IPC socket; -1 where it does not answer.
qint64 ipcProperty(QLocalSocket &socket, const QString &name)
{
    static int request = 0;
    const int id = ++request;
    socket.write(QJsonDocument(QJsonObject{{QStringLiteral("command"), QJsonArray{QStringLiteral("get_property"), name}},
                                           {QStringLiteral("request_id"), id}})
                     .toJson(QJsonDocument::Compact)
                 + '\n');
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 3000) {
        while (socket.canReadLine()) {
            const QJsonObject reply = QJsonDocument::fromJson(socket.readLine()).object();
            if (reply.value(QStringLiteral("request_id")).toInt() == id)
                return reply.value(QStringLiteral("error")).toString() == QLatin1String("success")
                    ? qint64(reply.value(QStringLiteral("data")).toDouble())
                    : -1;
        }
        socket.waitForReadyRead(100);
    }
    return -1;
}

// Repeater delegates are visual children, not QObject children.
MpvVideoItem *findVideoItem(QQuickItem *item)
{
    if (auto *video = qobject_cast<MpvVideoItem *>(item))
        return video;
    for (QQuickItem *child : item->childItems())
        if (MpvVideoItem *found = findVideoItem(child))
            return found;
    return nullptr;
}

// From the first frame on the screen: a warm-up, then the measured stretch.
bool steadyPlayback(VodPlayer &player, QQuickWindow &window, const int &frames, const MpvVideoItem *video,
                    Figures &out, QByteArray &why)
{
    bool shown = false;
    if (!waitUntil([&] { return player.engine() && player.engine()->state().ready; }, 30000)) {
        why = "the clip did not get ready";
        return false;
    }
    QObject::connect(player.engine()->desktopVideoController(), &MpvVideoController::frameShown, &window, [&] { shown = true; });
    if (!waitUntil([&] { return shown; }, 15000)) {
        why = "no frame reached the window (no OpenGL?)";
        return false;
    }
    spin(kWarmUpMs);
    const auto property = [&](const QString &name) {
        return player.engine()->backend()->playerProperty(name).toLongLong();
    };
    const int framesBefore = frames;
    const qint64 straightBefore = video ? qint64(video->framesDrawnStraightIntoWindow()) : 0;
    out.from = Progress::read(property);
    const double before = selfCpuSeconds();
    QElapsedTimer t;
    t.start();
    spin(kMeasureMs);
    out.cpu = selfCpuSeconds() - before;
    out.wall = double(t.nsecsElapsed()) / 1e9;
    out.to = Progress::read(property);
    out.windowFrames = frames - framesBefore;
    if (video)
        out.straightFrames = qint64(video->framesDrawnStraightIntoWindow()) - straightBefore;
    if (!player.engine()->state().ready) {
        why = "playback stopped before the end of the measurement";
        return false;
    }
    return true;
}

// The same chain the application uses for a movie: a VodPlayer and its VodVideo filling a full-screen
// 1920x1080 window.
bool measureClient(const QString &clip, Figures &out, QByteArray &why)
{
    PlayerRig rig;
    PlayerContext &context = rig.context;

    VodPlayer player(context);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(1920, 1080);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Velkaran.Player\nVodVideo { }\n", QUrl(QStringLiteral("qrc:/bench/Picture.qml")));
    std::unique_ptr<QQuickItem> root(
        qobject_cast<QQuickItem *>(component.createWithInitialProperties({{QStringLiteral("player"), QVariant::fromValue(&player)}})));
    if (!root) {
        why = component.errorString().toUtf8();
        return false;
    }
    root->setParentItem(window.contentItem());
    root->setSize(QSizeF(1920, 1080));
    window.showFullScreen();
    player.open(clip);

    int frames = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { ++frames; }, Qt::DirectConnection);
    const MpvVideoItem *video = findVideoItem(root.get());
    if (!steadyPlayback(player, window, frames, video, out, why))
        return false;
    if (video)
        out.intoWindow = video->drawsIntoWindow() ? 1 : 0;
    window.hide();
    root.reset();
    return true;
}

bool measureMpv(const QString &clip, const QString &socketPath, Figures &out, QByteArray &why)
{
    QProcess mpv;
    mpv.setProcessChannelMode(QProcess::MergedChannels);
    mpv.start(QStringLiteral("mpv"),
              {QStringLiteral("--no-config"), QStringLiteral("--vo=gpu"), QStringLiteral("--gpu-context=x11egl"),
               QStringLiteral("--ao=null"), QStringLiteral("--no-audio-display"), QStringLiteral("--fs"),
               QStringLiteral("--no-terminal"),
               QStringLiteral("--input-ipc-server=") + socketPath, QStringLiteral("--length=%1").arg((kWarmUpMs + kMeasureMs) / 1000 + 2), clip});
    if (!mpv.waitForStarted(10000)) {
        why = "mpv did not start";
        return false;
    }
    const qint64 pid = mpv.processId();
    // mpv loads, opens its window and starts as fast as it can; the same warm-up as the client's.
    QElapsedTimer t;
    t.start();
    QLocalSocket socket;
    waitUntil([&] {
        if (socket.state() == QLocalSocket::UnconnectedState)
            socket.connectToServer(socketPath);
        return mpv.state() == QProcess::NotRunning || (t.elapsed() >= kWarmUpMs && socket.waitForConnected(100));
    }, kWarmUpMs + 10000);
    const auto property = [&](const QString &name) { return ipcProperty(socket, name); };
    out.from = Progress::read(property);
    const double before = processCpuSeconds(pid);
    t.restart();
    waitUntil([&] { return mpv.state() == QProcess::NotRunning; }, kMeasureMs);
    const double after = processCpuSeconds(pid);
    out.wall = double(t.nsecsElapsed()) / 1e9;
    out.to = Progress::read(property);
    const bool ran = mpv.state() == QProcess::Running && before >= 0 && after >= 0;
    // Where it falls behind the clip's clock it would play on past its length: the stretch is measured.
    mpv.terminate();
    if (!mpv.waitForFinished(10000)) {
        mpv.kill();
        mpv.waitForFinished();
    }
    if (!ran) {
        why = QStringLiteral("mpv did not play the clip through (exit %1, %2 s of CPU measured): ")
                  .arg(mpv.exitCode())
                  .arg(after - before)
                  .toUtf8()
            + mpv.readAll().right(2000);
        return false;
    }
    out.cpu = after - before;
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString clip = tmp.filePath(QStringLiteral("clip-1080p.mp4"));
    if (!makeClip(clip))
        return fail("ffmpeg could not make the 1080p clip");

    Figures client, cli;
    QByteArray why;
    if (!measureClient(clip, client, why))
        return fail(("the client's surface did not play: " + why).constData());
    if (!measureMpv(clip, tmp.filePath(QStringLiteral("mpv.socket")), cli, why))
        return fail(why.constData());

    const double c = client.cpu / client.wall, m = cli.cpu / cli.wall;
    client.print("client");
    cli.print("mpv");
    std::printf("playback cpu: client / mpv = %.2fx (budget %.1fx)\n", m > 0 ? c / m : 0.0, kBudget);
    for (const auto &[name, figures] : {std::pair{"client", &client}, {"mpv", &cli}})
        if (figures->shownPerSecond() < kKeptUp * kClipFps)
            std::printf("playback cpu: %s showed %.1f of the clip's %d frames a second: per second is not a like-for-like "
                        "figure in this run, per frame shown is\n",
                        name, figures->shownPerSecond(), kClipFps);
    // Where software OpenGL cannot keep up, each drops a different share of the frames: the cost of
    // each picture that reached the screen tells the two apart.
    const double cf = client.cpu / (client.shownPerSecond() * client.wall), mf = cli.cpu / (cli.shownPerSecond() * cli.wall);
    if (client.shownPerSecond() > 0 && cli.shownPerSecond() > 0)
        std::printf("playback cpu: per frame shown: client %.1f ms, mpv %.1f ms, client / mpv = %.2fx (budget %.1fx)\n",
                    cf * 1000, mf * 1000, cf / mf, kBudget);
    return 0;
}
