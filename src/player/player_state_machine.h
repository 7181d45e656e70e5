#pragma once

#include "player_context.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

// The backend's decisions, apart from libmpv: when a start is ready, buffering or stalled, when the
// watchdogs fire, when a live stream is reopened and when it gives up, how a title ends. It is fed
// value-typed events (what libmpv and the video output reported, what the caller asked, which timer
// fired) and answers with commands for its adapter to carry out (DesktopPlayerBackend on libmpv;
// a test records them). Commands go out one by one as they are decided, so a listener that stops or
// reopens from inside a report is seen at once, as with direct calls.
class PlayerStateMachine
{
public:
    enum class Timer { Watchdog, Reopen, SurfaceWait };
    enum class Ending { Eof, Error, Other };

    static constexpr const char *kUserAgent = "Velkaran v1";

    struct Open
    {
        QString url;
        int maxRetries = 3;
        bool vod = false;
    };
    struct Stop {};
    struct Dispose {};
    // Observed libmpv properties.
    struct Paused { bool on = false; };
    struct Idle { bool on = false; };
    struct PausedForCache { bool on = false; };
    struct VideoWidth { qint64 width = 0; };
    struct EofReached { bool on = false; };
    // libmpv events. Entries are libmpv's playlist entry ids; a load's reply carries its generation.
    struct StartFile { qint64 entry = -1; };
    struct PlaybackRestart {};
    struct EndFile
    {
        qint64 entry = -1;
        Ending ending = Ending::Other;
        QString error;
    };
    struct LoadReply
    {
        quint64 generation = 0;
        QString error; // empty: the load was accepted
        qint64 entry = -1;
    };
    // The video output.
    struct FrameShown {};
    struct SurfaceWaiting { bool waiting = false; };
    struct RenderTargetChanged
    {
        bool waiting = false;
        bool hasAudio = false;
        double position = 0; // seconds
    };
    struct TimerFired { Timer timer = Timer::Watchdog; };
    using Event = std::variant<Open, Stop, Dispose, Paused, Idle, PausedForCache, VideoWidth, EofReached,
                               StartFile, PlaybackRestart, EndFile, LoadReply, FrameShown, SurfaceWaiting,
                               RenderTargetChanged, TimerFired>;

    // For onEvent of the backend.
    struct Report { QVariantMap event; };
    struct Log { QString line; };
    // Written without waiting (name from MpvName).
    struct SetProperty
    {
        const char *name = nullptr;
        QVariant value;
    };
    struct Load
    {
        QString url;
        quint64 generation = 0;
        std::optional<double> start; // seconds
    };
    struct StopLoad {};
    struct StartTimer
    {
        Timer timer = Timer::Watchdog;
        std::chrono::milliseconds after{0};
    };
    struct StopTimer { Timer timer = Timer::Watchdog; };
    // Whether the video output shows playback (it keeps the display awake).
    struct ShowPlaying { bool playing = false; };
    using Command = std::variant<Report, Log, SetProperty, Load, StopLoad, StartTimer, StopTimer, ShowPlaying>;
    using Sink = std::function<void(const Command &)>;

    // timings are read at every use: a test may change them between opens.
    PlayerStateMachine(const BackendTimings &timings, Sink sink);

    void handle(const Event &event);

private:
    void open(const Open &request);
    void stop();
    void dispose();
    void start();
    void load(quint64 generation);
    void onTimer(Timer timer);
    void onRenderTargetChanged(const RenderTargetChanged &target);
    void onLoadReply(const LoadReply &reply);
    void onEndFile(const EndFile &end);
    void onStartFile(qint64 entry);
    // The current load has been answered and libmpv has begun it: only from then on do sizes, frames,
    // stalls and ends speak of this title rather than of the one before it.
    bool titleStarted() const { return m_currentEntry >= 0 && m_startedEntry == m_currentEntry; }
    void onPlaybackRestart();
    void onFrameShown();

    void recover(const QString &code);
    void becomeReady();
    void reportState(const QString &state);
    void armWatchdog(std::chrono::milliseconds duration);
    void startTimer(Timer timer, std::chrono::milliseconds after);
    void stopTimer(Timer timer);
    void log(const QString &line);
    void send(const QVariantMap &event);
    void issue(Command command);

    // The five notifications.
    void onPlaying(bool playing);
    void onBuffering(bool buffering);
    void onVideoWidth(qint64 width);
    void onCompleted();
    void onError(const QString &error);
    void updatePlaying();
    void updateBuffering();

    const BackendTimings &m_timings;
    Sink m_sink;

    std::optional<QString> m_url;
    bool m_vod = false;
    int m_maxAttempts = 3;
    int m_attempt = 0;
    bool m_hasPlayed = false;
    bool m_lastPlaying = false;
    std::optional<QString> m_lastState;
    quint64 m_generation = 0;
    quint64 m_watchdogGeneration = 0;
    std::chrono::milliseconds m_watchdogDuration{0};
    quint64 m_pendingLoad = 0; // generation whose load waits for the surface
    bool m_surfaceWaiting = false;
    bool m_disposed = false;

    // Derived player state.
    bool m_paused = true;
    bool m_idle = true;
    bool m_pausedForCache = false;
    bool m_loading = false;     // from a start until libmpv's first playback-restart of that file
    qint64 m_currentEntry = -1; // playlist entry of the current start; -1 until its load is answered
    bool m_endHandled = false;
    qint64 m_startedEntry = -1; // playlist entry of the last title libmpv began
    qint64 m_videoWidth = 0;
    bool m_playingNow = false;
    bool m_bufferingNow = false;
};
