// The backend's decisions on scripted events, without libmpv: each script is what libmpv, the video
// output, the timers and the caller would report, one step a word.
#include "player_fixture.h"

#include "player_state_machine.h"
#include "overloaded.h"

#include <QtTest>

using namespace std::chrono_literals;
using Machine = PlayerStateMachine;

namespace {
const QString kUrl = QStringLiteral("http://127.0.0.1:1/live/u/p/1.ts");

QString timerName(Machine::Timer t)
{
    switch (t) {
    case Machine::Timer::Watchdog:
        return QStringLiteral("watchdog");
    case Machine::Timer::Reopen:
        return QStringLiteral("reopen");
    case Machine::Timer::SurfaceWait:
        break;
    }
    return QStringLiteral("surface");
}

// The machine, what it reported and what it asked of libmpv and its timers.
struct Rig
{
    BackendTimings timings; // the real durations: nothing here waits for them
    EventLog log;
    QStringList commands;   // libmpv requests: "set user-agent=Velkaran v1", "load #2", "stop"
    QStringList lines;      // its log lines
    QMap<QString, qint64> running; // armed timers and their durations (ms)
    std::function<void(const QVariantMap &)> listener;
    quint64 lastLoad = 0;
    qint64 entries = 0;
    Machine machine{timings, [this](const Machine::Command &c) { record(c); }};

    void record(const Machine::Command &command)
    {
        std::visit(Overloaded{
                       [this](const Machine::Report &c) {
                           log.add(c.event);
                           if (listener)
                               listener(c.event);
                       },
                       [this](const Machine::Log &c) { lines << c.line; },
                       [this](const Machine::SetProperty &c) {
                           commands << QStringLiteral("set %1=%2").arg(QLatin1String(c.name), c.value.toString());
                       },
                       [this](const Machine::Load &c) {
                           QVERIFY(c.url == kUrl);
                           lastLoad = c.generation;
                           commands << (c.start ? QStringLiteral("load #%1 start=%2").arg(c.generation).arg(*c.start)
                                                : QStringLiteral("load #%1").arg(c.generation));
                       },
                       [this](const Machine::StopLoad &) { commands << QStringLiteral("stop"); },
                       [this](const Machine::StartTimer &c) { running.insert(timerName(c.timer), c.after.count()); },
                       [this](const Machine::StopTimer &c) { running.remove(timerName(c.timer)); },
                       [](const Machine::ShowPlaying &) {},
                   },
                   command);
    }

    // One step of a script; false for a step that cannot happen (a timer that is not running).
    bool step(const QString &word)
    {
        const QStringList w = word.split(QLatin1Char(' '));
        const QString verb = w.value(0);
        if (verb == QLatin1String("open")) // "open live 3", "open vod"
            machine.handle(Machine::Open{kUrl, w.value(2, QStringLiteral("3")).toInt(), w.value(1) == QLatin1String("vod")});
        else if (verb == QLatin1String("accepted")) { // libmpv took the last load and started it
            machine.handle(Machine::LoadReply{lastLoad, QString(), ++entries});
            machine.handle(Machine::StartFile{entries});
        } else if (verb == QLatin1String("taken")) // libmpv took the last load; its start is still to come
            machine.handle(Machine::LoadReply{lastLoad, QString(), ++entries});
        else if (verb == QLatin1String("started"))
            machine.handle(Machine::StartFile{entries});
        else if (verb == QLatin1String("old-size")) // the previous title's video size, reported late
            machine.handle(Machine::VideoWidth{320});
        else if (verb == QLatin1String("refused"))
            machine.handle(Machine::LoadReply{lastLoad, QStringLiteral("loading failed"), -1});
        else if (verb == QLatin1String("stale-refusal"))
            machine.handle(Machine::LoadReply{lastLoad - 1, QStringLiteral("loading failed"), -1});
        else if (verb == QLatin1String("plays")) { // audio and video out
            machine.handle(Machine::Paused{false});
            machine.handle(Machine::Idle{false});
            machine.handle(Machine::VideoWidth{320});
            machine.handle(Machine::PlaybackRestart{});
        } else if (verb == QLatin1String("picture")) { // video size known, a frame drawn, no audio yet
            machine.handle(Machine::Paused{false});
            machine.handle(Machine::Idle{false});
            machine.handle(Machine::VideoWidth{320});
            machine.handle(Machine::FrameShown{});
        } else if (verb == QLatin1String("late-frame")) // the previous title's last frame drawn late
            machine.handle(Machine::FrameShown{});
        else if (verb == QLatin1String("stall"))
            machine.handle(Machine::PausedForCache{true});
        else if (verb == QLatin1String("unstall"))
            machine.handle(Machine::PausedForCache{false});
        else if (verb == QLatin1String("eof")) { // keep-open pauses on the last frame
            machine.handle(Machine::Paused{true});
            machine.handle(Machine::EofReached{true});
        } else if (verb == QLatin1String("error")) // "error" with libmpv's text, "error-empty" without
            machine.handle(Machine::EndFile{entries, Machine::Ending::Error, QStringLiteral("loading failed")});
        else if (verb == QLatin1String("error-empty"))
            machine.handle(Machine::EndFile{entries, Machine::Ending::Error, QString()});
        else if (verb == QLatin1String("fire")) { // "fire watchdog"
            if (!running.contains(w.value(1)))
                return false;
            running.remove(w.value(1));
            const Machine::Timer t = w.value(1) == QLatin1String("watchdog") ? Machine::Timer::Watchdog
                                     : w.value(1) == QLatin1String("reopen") ? Machine::Timer::Reopen
                                                                             : Machine::Timer::SurfaceWait;
            machine.handle(Machine::TimerFired{t});
        } else if (verb == QLatin1String("surface-claimed"))
            machine.handle(Machine::SurfaceWaiting{true});
        else if (verb == QLatin1String("surface-ready")) // "surface-ready audio" / "surface-ready video"
            machine.handle(Machine::RenderTargetChanged{false, w.value(1) == QLatin1String("audio"), 12.5});
        else if (verb == QLatin1String("stop"))
            machine.handle(Machine::Stop{});
        else if (verb == QLatin1String("dispose"))
            machine.handle(Machine::Dispose{});
        else
            return false;
        return true;
    }

    bool run(const QStringList &script)
    {
        for (const QString &word : script) {
            if (!step(word)) {
                qWarning("step that cannot happen: %s", qPrintable(word));
                return false;
            }
        }
        return true;
    }

    QStringList reports() const
    {
        QStringList out;
        for (const QVariantMap &e : log.events)
            out << EventLog::describe(e);
        return out;
    }
    int loads() const { return int(commands.filter(QRegularExpression(QStringLiteral("^load "))).size()); }
};

const QString B = QStringLiteral("state:BUFFERING");
const QString R = QStringLiteral("state:READY");
const QString P = QStringLiteral("playing:true");
const QString NP = QStringLiteral("playing:false");

QStringList times(int n, const QStringList &steps)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << steps;
    return out;
}
} // namespace

class TestPlayerStateMachine : public QObject
{
    Q_OBJECT

private slots:
    // What the engine hears for each course of a start.
    void reports_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("loads");

        const QStringList silentStart{QStringLiteral("accepted"), QStringLiteral("fire watchdog")};
        QTest::newRow("live start") << QStringList{"open live", "accepted", "plays"} << QStringList{B, P, R} << 1;
        QTest::newRow("picture before audio is a start")
            << QStringList{"open live", "accepted", "picture"} << QStringList{B, P, R} << 1;
        QTest::newRow("silent server, no retries")
            << (QStringList{"open live 0"} + silentStart)
            << QStringList{B, QStringLiteral("offline:BUFFER_TIMEOUT/max_retries_exceeded")} << 1;
        QTest::newRow("silent server, three retries")
            << (QStringList{"open live 3"} + silentStart + times(3, QStringList{"fire reopen"} + silentStart))
            << QStringList{B, QStringLiteral("error:BUFFER_TIMEOUT#1/3"), B, QStringLiteral("error:BUFFER_TIMEOUT#2/3"),
                           B, QStringLiteral("error:BUFFER_TIMEOUT#3/3"), B,
                           QStringLiteral("offline:BUFFER_TIMEOUT/max_retries_exceeded")}
            << 4;
        QTest::newRow("negative limit is zero")
            << (QStringList{"open live -2"} + silentStart)
            << QStringList{B, QStringLiteral("offline:BUFFER_TIMEOUT/max_retries_exceeded")} << 1;
        QTest::newRow("broken live stream retries, then gives up")
            << QStringList{"open live 2", "accepted", "error", "fire reopen", "accepted", "error", "fire reopen",
                           "accepted", "error"}
            << QStringList{B, QStringLiteral("error:MPV_ERROR#1/2"), B, QStringLiteral("error:MPV_ERROR#2/2"), B,
                           QStringLiteral("offline:MPV_ERROR/max_retries_exceeded")}
            << 3;
        QTest::newRow("refused load of a finite title is fatal")
            << QStringList{"open vod", "refused"} << QStringList{B, QStringLiteral("offline:MPV_ERROR/fatal")} << 1;
        QTest::newRow("silent finite title is fatal")
            << QStringList{"open vod", "accepted", "fire watchdog"}
            << QStringList{B, QStringLiteral("offline:BUFFER_TIMEOUT/fatal")} << 1;
        // The reopen plays again, which gives the stream its attempts back, and says it plays again.
        QTest::newRow("ended live stream is reopened")
            << QStringList{"open live", "accepted", "plays", "eof", "fire reopen", "accepted", "plays"}
            << QStringList{B, P, R, NP, QStringLiteral("error:STREAM_ENDED#1/3"), B, P, R} << 2;
        QTest::newRow("finite title ends")
            << QStringList{"open vod", "accepted", "plays", "eof"}
            << QStringList{B, P, R, NP, QStringLiteral("state:ENDED"), QStringLiteral("ended")} << 1;
        QTest::newRow("stall after playing, then the stall watchdog")
            << QStringList{"open live", "accepted", "plays", "stall", "fire watchdog"}
            << QStringList{B, P, R, B, QStringLiteral("error:BUFFER_TIMEOUT#1/3")} << 1;
        QTest::newRow("stall recovered in time")
            << QStringList{"open live", "accepted", "plays", "stall", "unstall"} << QStringList{B, P, R, B, R} << 1;
        // A reopen after a stall says that playback came back: libmpv's pause and idle state do not change.
        QTest::newRow("stalled stream plays again after its reopen")
            << QStringList{"open live", "accepted", "plays", "stall", "fire watchdog", "fire reopen", "accepted", "plays"}
            << QStringList{B, P, R, B, QStringLiteral("error:BUFFER_TIMEOUT#1/3"), B, NP, P, R} << 2;
        QTest::newRow("error after playing is only logged")
            << QStringList{"open live", "accepted", "plays", "error"} << QStringList{B, P, R} << 1;
        QTest::newRow("error without text is ignored")
            << QStringList{"open live", "accepted", "error-empty"} << QStringList{B} << 1;
        QTest::newRow("refusal of an earlier start is ignored")
            << QStringList{"open live", "open live", "stale-refusal", "accepted", "plays"}
            << QStringList{B, B, P, R} << 2;
        // Loading may end at the first picture; the previous channel's last picture must not count for
        // a channel that never sends anything.
        QTest::newRow("late frame of the previous channel")
            << QStringList{"open live", "accepted", "plays", "open live", "accepted", "late-frame", "fire watchdog"}
            << QStringList{B, P, R, B, NP, QStringLiteral("error:BUFFER_TIMEOUT#1/3")} << 2;
        // On a busy machine the previous channel's size and last frame can arrive after libmpv took the
        // new load and before that load starts.
        QTest::newRow("late size and frame before the next start")
            << QStringList{"open live", "accepted", "plays", "open live", "taken", "old-size", "late-frame", "started",
                           "fire watchdog"}
            << QStringList{B, P, R, B, NP, QStringLiteral("error:BUFFER_TIMEOUT#1/3")} << 2;
        QTest::newRow("stop during the reopen wait")
            << QStringList{"open live", "accepted", "fire watchdog", "stop"}
            << QStringList{B, QStringLiteral("error:BUFFER_TIMEOUT#1/3")} << 1;
        QTest::newRow("nothing after dispose")
            << QStringList{"open live", "accepted", "plays", "dispose", "open live", "stall", "eof"} << QStringList{B, P, R}
            << 1;
    }
    void reports()
    {
        QFETCH(QStringList, script);
        QFETCH(QStringList, expected);
        QFETCH(int, loads);
        Rig rig;
        QVERIFY(rig.run(script));
        QCOMPARE(rig.reports(), expected);
        QCOMPARE(rig.loads(), loads);
        // Nothing is left to happen by itself after a give-up, a stop or a dispose.
        if (rig.log.any(QStringLiteral("offline")) || script.last() == QLatin1String("stop")
            || script.contains(QStringLiteral("dispose")))
            QCOMPARE(rig.running.keys(), QStringList{});
    }

    // Giving up ends the load, so data arriving later cannot play behind the offline notice; the
    // address stays, and no further attempt is made.
    void giveUpStopsTheLoad_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::newRow("live channel after its reopens")
            << QStringList{"open live 1", "accepted", "fire watchdog", "fire reopen", "accepted", "fire watchdog"};
        QTest::newRow("finite title, fatal error") << QStringList{"open vod", "accepted", "error"};
    }
    void giveUpStopsTheLoad()
    {
        QFETCH(QStringList, script);
        Rig rig;
        QVERIFY(rig.run(script));
        QVERIFY(rig.log.any(QStringLiteral("offline")));
        QCOMPARE(rig.commands.last(), QStringLiteral("stop"));
        QCOMPARE(rig.commands.count(QStringLiteral("stop")), 1);
        QVERIFY(rig.lines.last().startsWith(QStringLiteral("giving up; code=")));
    }

    // The durations armed, and what goes to libmpv before every load.
    void watchdogsAndLoads()
    {
        Rig rig;
        QVERIFY(rig.run({"open live"}));
        QCOMPARE(rig.running.value(QStringLiteral("watchdog")), 20000);
        QCOMPARE(rig.commands, (QStringList{"set user-agent=Velkaran v1", "set pause=false", "load #1"}));
        QCOMPARE(rig.lines.first(), QStringLiteral("open: %1 (vod=false)").arg(kUrl));
        QVERIFY(rig.run({"accepted", "plays"}));
        QVERIFY(!rig.running.contains(QStringLiteral("watchdog")));
        QVERIFY(rig.run({"stall"}));
        QCOMPARE(rig.running.value(QStringLiteral("watchdog")), 15000);
        QVERIFY(rig.run({"fire watchdog"}));
        QCOMPARE(rig.lines.filter(QStringLiteral("no playback after")), QStringList{"no playback after 15s"});
        QCOMPARE(rig.running.value(QStringLiteral("reopen")), 800);
        rig.commands.clear();
        QVERIFY(rig.run({"fire reopen"}));
        QCOMPARE(rig.commands, (QStringList{"set user-agent=Velkaran v1", "set pause=false", "load #2"}));
        // Timings are read at each use.
        rig.timings.startWatchdog = 300ms;
        QVERIFY(rig.run({"open live"}));
        QCOMPARE(rig.running.value(QStringLiteral("watchdog")), 300);
    }

    // A listener that stops the player from inside the retry report also prevents the reopen.
    void stopFromRetryListener()
    {
        Rig rig;
        rig.listener = [&rig](const QVariantMap &e) {
            if (e.value(QStringLiteral("type")) == QLatin1String("error"))
                rig.machine.handle(Machine::Stop{});
        };
        QVERIFY(rig.run({"open live", "accepted", "fire watchdog"}));
        QCOMPARE(rig.reports(), (QStringList{B, QStringLiteral("error:BUFFER_TIMEOUT#1/3")}));
        QCOMPARE(rig.running.keys(), QStringList{});
        QCOMPARE(rig.commands.last(), QStringLiteral("stop"));
    }

    // A start waits for a surface that is about to show it, at most the surface wait; a surface that
    // arrives while a title plays gets its video back without a new start.
    void surfaces_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("loads");
        QTest::addColumn<QStringList>("reports");
        QTest::newRow("surface arrives") << QStringList{"surface-claimed", "open live", "surface-ready video"}
                                         << QStringList{"load #1"} << QStringList{B};
        QTest::newRow("surface wait runs out") << QStringList{"surface-claimed", "open live", "fire surface"}
                                               << QStringList{"load #1"} << QStringList{B};
        QTest::newRow("stop while waiting") << QStringList{"surface-claimed", "open live", "stop"} << QStringList{}
                                            << QStringList{B};
        QTest::newRow("new surface while playing with audio")
            << QStringList{"open live", "accepted", "plays", "surface-ready audio"} << QStringList{"load #1"}
            << QStringList{B, P, R};
        QTest::newRow("new surface while playing video alone")
            << QStringList{"open live", "accepted", "plays", "surface-ready video"}
            << QStringList{"load #1", "load #1 start=12.5"} << QStringList{B, P, R};
    }
    void surfaces()
    {
        QFETCH(QStringList, script);
        Rig rig;
        QVERIFY(rig.run(script));
        QTEST(rig.commands.filter(QRegularExpression(QStringLiteral("^load "))), "loads");
        QTEST(rig.reports(), "reports");
        if (script.last() == QLatin1String("surface-ready audio"))
            QCOMPARE(rig.commands.mid(rig.commands.size() - 2), (QStringList{"set vid=no", "set vid=auto"}));
    }
};

QTEST_GUILESS_MAIN(TestPlayerStateMachine)
#include "test_player_state_machine.moc"
