#include "player_state_machine.h"

#include "mpv_names.h"
#include "overloaded.h"

// How the five notifications come out of libmpv (observed properties and events of the current file):
// - playing: "pause" is off, a file is active ("idle-active" off) and its loading is over (see
//   buffering). Neither property changes when one file replaces another, so a reopen after a failure
//   would otherwise never say that playback came back.
// - buffering: from a start until libmpv's first playback-restart of that file (first audio or video
//   out), and afterwards whenever libmpv pauses for its cache ("paused-for-cache").
// - video width: "width" (0 while no video is decoded).
// - completed: "eof-reached" (keep-open holds the last frame), or an end-file with reason EOF.
// - error: an end-file with reason error, its text from libmpv's error string.
// Events of an earlier file (before a reopen or stop) are told apart by libmpv's playlist entry id,
// which the reply to the load carries.

namespace {
QString messageFor(const QString &code)
{
    if (code == QLatin1String("BUFFER_TIMEOUT"))
        return QStringLiteral("Sem dados do servidor");
    if (code == QLatin1String("STREAM_ENDED"))
        return QStringLiteral("Sinal interrompido pelo servidor");
    return QStringLiteral("Erro de reprodução");
}

const QString kBuffering = QStringLiteral("BUFFERING");
const QString kReady = QStringLiteral("READY");
const QString kEnded = QStringLiteral("ENDED");
} // namespace

PlayerStateMachine::PlayerStateMachine(const BackendTimings &timings, Sink sink)
    : m_timings(timings), m_sink(std::move(sink))
{
}

void PlayerStateMachine::handle(const Event &event)
{
    if (m_disposed)
        return;
    std::visit(Overloaded{
                   [this](const Open &e) { open(e); },
                   [this](const Stop &) { stop(); },
                   [this](const Dispose &) { dispose(); },
                   [this](const Paused &e) {
                       m_paused = e.on;
                       updatePlaying();
                   },
                   [this](const Idle &e) {
                       m_idle = e.on;
                       updatePlaying();
                   },
                   [this](const PausedForCache &e) {
                       m_pausedForCache = e.on && titleStarted();
                       updateBuffering();
                   },
                   [this](const VideoWidth &e) {
                       m_videoWidth = e.width;
                       if (titleStarted())
                           onVideoWidth(m_videoWidth);
                   },
                   [this](const EofReached &e) {
                       if (!e.on)
                           m_endHandled = false;
                       else if (titleStarted())
                           onCompleted();
                   },
                   [this](const StartFile &e) { onStartFile(e.entry); },
                   [this](const PlaybackRestart &) { onPlaybackRestart(); },
                   [this](const EndFile &e) { onEndFile(e); },
                   [this](const LoadReply &e) { onLoadReply(e); },
                   [this](const FrameShown &) { onFrameShown(); },
                   [this](const SurfaceWaiting &e) { m_surfaceWaiting = e.waiting; },
                   [this](const RenderTargetChanged &e) { onRenderTargetChanged(e); },
                   [this](const TimerFired &e) { onTimer(e.timer); },
               },
               event);
}

void PlayerStateMachine::issue(Command command)
{
    if (m_sink)
        m_sink(command);
}

void PlayerStateMachine::log(const QString &line)
{
    issue(Log{line});
}

void PlayerStateMachine::send(const QVariantMap &event)
{
    if (!m_disposed)
        issue(Report{event});
}

void PlayerStateMachine::startTimer(Timer timer, std::chrono::milliseconds after)
{
    issue(StartTimer{timer, after});
}

void PlayerStateMachine::stopTimer(Timer timer)
{
    issue(StopTimer{timer});
}

void PlayerStateMachine::open(const Open &request)
{
    log(QStringLiteral("open: %1 (vod=%2)").arg(request.url, request.vod ? QStringLiteral("true") : QStringLiteral("false")));
    m_url = request.url;
    m_maxAttempts = qMax(0, request.maxRetries);
    m_vod = request.vod;
    m_attempt = 0;
    stopTimer(Timer::Reopen);
    start();
}

void PlayerStateMachine::start()
{
    if (!m_url || m_url->isEmpty() || m_disposed)
        return;
    const quint64 generation = ++m_generation;
    m_hasPlayed = false;
    m_lastState.reset();
    m_currentEntry = -1;
    m_endHandled = false;
    m_loading = true;

    reportState(kBuffering);
    if (generation != m_generation || m_disposed)
        return; // a listener stopped or reopened
    updatePlaying();
    if (generation != m_generation || m_disposed)
        return;
    armWatchdog(m_timings.startWatchdog);

    // No header besides the User-Agent exists, so the address goes alone.
    issue(SetProperty{MpvName::kUserAgent, QString::fromLatin1(kUserAgent)});
    issue(SetProperty{MpvName::kPause, false});
    if (m_surfaceWaiting) {
        m_pendingLoad = generation;
        startTimer(Timer::SurfaceWait, m_timings.surfaceWait);
        updateBuffering();
        return;
    }
    load(generation);
}

void PlayerStateMachine::load(quint64 generation)
{
    stopTimer(Timer::SurfaceWait);
    m_pendingLoad = 0;
    if (!m_url || m_disposed || generation != m_generation)
        return;
    issue(Load{*m_url, generation, std::nullopt});
    updateBuffering();
}

void PlayerStateMachine::onTimer(Timer timer)
{
    switch (timer) {
    case Timer::Watchdog:
        if (m_watchdogGeneration != m_generation)
            return;
        log(QStringLiteral("no playback after %1s").arg(m_watchdogDuration.count() / 1000));
        recover(QStringLiteral("BUFFER_TIMEOUT"));
        break;
    case Timer::Reopen:
        start();
        break;
    case Timer::SurfaceWait:
        if (m_pendingLoad == m_generation)
            load(m_generation);
        break;
    }
}

void PlayerStateMachine::onRenderTargetChanged(const RenderTargetChanged &target)
{
    m_surfaceWaiting = target.waiting;
    if (m_pendingLoad && m_pendingLoad == m_generation) {
        load(m_generation);
        return;
    }
    // A title already playing without its surface: restart its video onto the new target. With audio
    // the video track is selected again; a title with video alone (dropping its only stream would end
    // it) is loaded again where it stands.
    if (m_idle || !m_url || m_currentEntry < 0 || m_lastState == kEnded)
        return;
    if (target.hasAudio) {
        issue(SetProperty{MpvName::kVideoTrack, QStringLiteral("no")});
        issue(SetProperty{MpvName::kVideoTrack, QStringLiteral("auto")});
        return;
    }
    m_currentEntry = -1;
    issue(Load{*m_url, m_generation, target.position});
}

void PlayerStateMachine::reportState(const QString &state)
{
    m_lastState = state;
    send({{QStringLiteral("type"), QStringLiteral("state")}, {QStringLiteral("state"), state}});
}

void PlayerStateMachine::armWatchdog(std::chrono::milliseconds duration)
{
    stopTimer(Timer::Watchdog);
    m_watchdogGeneration = m_generation;
    m_watchdogDuration = duration;
    startTimer(Timer::Watchdog, duration);
}

void PlayerStateMachine::becomeReady()
{
    if (!m_url)
        return;
    stopTimer(Timer::Watchdog);
    m_attempt = 0;
    m_hasPlayed = true;
    if (m_lastState != kReady)
        reportState(kReady);
}

void PlayerStateMachine::recover(const QString &code)
{
    stopTimer(Timer::Watchdog);
    if (!m_url || m_disposed)
        return;
    const QString message = messageFor(code);
    // Whatever the failed file still reports is no longer news: one failure counts once.
    m_currentEntry = -1;
    const quint64 generation = m_generation;
    if (!m_vod && m_attempt < m_maxAttempts) {
        ++m_attempt;
        log(QStringLiteral("recoverable: %1 — retry %2/%3").arg(code).arg(m_attempt).arg(m_maxAttempts));
        stopTimer(Timer::Reopen);
        send({{QStringLiteral("type"), QStringLiteral("error")},
              {QStringLiteral("code"), code},
              {QStringLiteral("message"), message},
              {QStringLiteral("recovering"), true},
              {QStringLiteral("attempt"), m_attempt},
              {QStringLiteral("maxAttempts"), m_maxAttempts}});
        if (generation != m_generation || m_disposed || !m_url)
            return; // a listener stopped or reopened meanwhile
        startTimer(Timer::Reopen, m_timings.reopenDelay);
        return;
    }
    log(QStringLiteral("giving up; code=") + code);
    stopTimer(Timer::Reopen);
    // Data arriving after the give-up must not play behind the offline notice.
    issue(StopLoad{});
    send({{QStringLiteral("type"), QStringLiteral("offline")},
          {QStringLiteral("code"), code},
          {QStringLiteral("message"), message},
          {QStringLiteral("reason"), m_vod ? QStringLiteral("fatal") : QStringLiteral("max_retries_exceeded")}});
}

void PlayerStateMachine::onPlaying(bool playing)
{
    if (playing != m_lastPlaying) {
        m_lastPlaying = playing;
        send({{QStringLiteral("type"), QStringLiteral("playing")}, {QStringLiteral("playing"), playing}});
    }
    if (m_url && playing && !m_bufferingNow)
        becomeReady();
}

void PlayerStateMachine::onBuffering(bool buffering)
{
    if (!m_url)
        return;
    if (buffering) {
        if (m_lastState != kBuffering)
            reportState(kBuffering);
        if (m_hasPlayed)
            armWatchdog(m_timings.stallWatchdog);
    } else if (m_playingNow || m_videoWidth >= 1) {
        becomeReady();
    }
}

void PlayerStateMachine::onVideoWidth(qint64 width)
{
    if (m_url && width > 0 && !m_bufferingNow)
        becomeReady();
}

void PlayerStateMachine::onCompleted()
{
    if (!m_url || m_endHandled)
        return;
    m_endHandled = true;
    if (m_vod) {
        stopTimer(Timer::Watchdog);
        log(QStringLiteral("vod ended"));
        reportState(kEnded);
        send({{QStringLiteral("type"), QStringLiteral("ended")}});
    } else {
        recover(QStringLiteral("STREAM_ENDED"));
    }
}

void PlayerStateMachine::onError(const QString &error)
{
    if (!m_url || error.isEmpty())
        return;
    log(QStringLiteral("mpv error: ") + error);
    if (!m_hasPlayed)
        recover(QStringLiteral("MPV_ERROR"));
}

void PlayerStateMachine::updatePlaying()
{
    const bool playing = !m_paused && !m_idle && !m_loading;
    m_playingNow = playing;
    issue(ShowPlaying{playing});
    onPlaying(playing);
}

void PlayerStateMachine::updateBuffering()
{
    const bool buffering = m_url.has_value() && (m_loading || m_pausedForCache);
    if (buffering == m_bufferingNow)
        return;
    m_bufferingNow = buffering;
    onBuffering(buffering);
}

void PlayerStateMachine::onLoadReply(const LoadReply &reply)
{
    if (reply.generation == 0 || reply.generation != m_generation)
        return; // an earlier start: its failure has no effect any more
    if (!reply.error.isEmpty()) {
        log(QStringLiteral("mpv error: ") + reply.error);
        recover(QStringLiteral("MPV_ERROR"));
        return;
    }
    m_currentEntry = reply.entry;
}

void PlayerStateMachine::onStartFile(qint64 entry)
{
    m_startedEntry = entry;
    m_pausedForCache = false;
    m_videoWidth = 0;
}

// libmpv shows a title's first picture as soon as it is decoded, then holds it until audio can start
// too; on live streams the audio often arrives a few hundred milliseconds after the picture. Loading
// ends at whichever comes first. A frame only counts once this title's video size is known: a frame
// of the previous title drawn late would otherwise end a start that never delivered anything.
void PlayerStateMachine::onFrameShown()
{
    if (m_videoWidth <= 0)
        return;
    onPlaybackRestart();
}

void PlayerStateMachine::onPlaybackRestart()
{
    if (!titleStarted() || !m_loading)
        return;
    m_loading = false;
    updatePlaying(); // before buffering: readiness of a title without video rests on it
    updateBuffering();
}

void PlayerStateMachine::onEndFile(const EndFile &end)
{
    if (end.entry != m_currentEntry || m_currentEntry < 0)
        return;
    switch (end.ending) {
    case Ending::Eof:
        onCompleted();
        break;
    case Ending::Error:
        onError(end.error);
        break;
    case Ending::Other:
        break;
    }
}

void PlayerStateMachine::stop()
{
    stopTimer(Timer::Watchdog);
    stopTimer(Timer::Reopen);
    stopTimer(Timer::SurfaceWait);
    m_pendingLoad = 0;
    m_url.reset();
    ++m_generation;
    m_currentEntry = -1;
    m_loading = false;
    m_pausedForCache = false;
    m_bufferingNow = false;
    issue(StopLoad{});
}

void PlayerStateMachine::dispose()
{
    m_disposed = true;
    stopTimer(Timer::Watchdog);
    stopTimer(Timer::Reopen);
    stopTimer(Timer::SurfaceWait);
    m_url.reset();
    ++m_generation;
    issue(StopLoad{});
}
