/*
 * Plays one radio station at a time through an AudioPlayback made by the factory, and turns its
 * signals into the playing, loading, error and retry fields that status() reads. Each play goes
 * through _playChannel, which numbers the request so that only the latest one carries on through
 * its stop, setSource and play steps. The player's state changes reach watchForIdle, which arms a
 * single-shot watch. If the player is still idle when the watch fires, the station counts as
 * dropped: the error is set and a retry is scheduled, up to kMaxRetries. noteRecovery resets the
 * retry count once sound returns, and dispose stops both timers and hands the player to
 * deleteLater.
 */
#include "radio_playback.h"

#include "api/stream_addresses.h"
#include "log/console.h"
#include "log/guarded_task.h"

#include <QPointer>

namespace {
const QString kPrefix = QStringLiteral("[RADIO] ");
using State = AudioPlayback::ProcessingState;
} // namespace

RadioPlayback::RadioPlayback(AudioPlaybackFactory makePlayer, RadioTimings timings, QObject *parent)
    : QObject(parent), m_makePlayer(std::move(makePlayer)), m_timings(timings)
{
    m_retryTimer.setSingleShot(true);
    m_idleWatch.setSingleShot(true);
    // The conditions are checked again at timeout because, during the idleWatchMs wait, a new play
    // may have started or the audio may have come back. Only a player that is still idle, with a
    // station and nothing starting, counts as dropped.
    connect(&m_idleWatch, &QTimer::timeout, this, [this] {
        if (!m_alive || m_starting || !m_player || m_player->processingState() != State::Idle || !m_current)
            return;
        consoleLine(kPrefix + QStringLiteral("station went idle: ") + m_current->name);
        setError(true);
        _scheduleRetry();
    });
    connect(&m_retryTimer, &QTimer::timeout, this, [this] {
        if (!m_alive || !m_current)
            return;
        // The count rises before the play, so with kMaxRetries at 3 the log runs from "retry 1 of
        // 3" to "retry 3 of 3". The retry replays m_current directly rather than through
        // playByUser, so the count is kept.
        ++m_retryAttempts;
        consoleLine(kPrefix + QStringLiteral("retry %1 of %2: ").arg(m_retryAttempts).arg(RadioTimings::kMaxRetries)
                    + m_current->name);
        emit statusChanged();
        launchGuarded(_playChannel(*m_current), this);
    });
}

RadioPlayback::~RadioPlayback()
{
    dispose();
}

QString RadioPlayback::textOf(Status status)
{
    switch (status) {
    case Reconnecting: return QStringLiteral("A reconectar...");
    case Failed: return QStringLiteral("Falha ao ligar");
    case Loading: return QStringLiteral("A carregar...");
    case Playing: return QStringLiteral("A reproduzir");
    case Paused: break;
    }
    return QStringLiteral("Em pausa");
}

// An error wins over loading, and loading wins over playing. For example, an error after 1 attempt
// reads Reconnecting, and an error after 3 attempts reads Failed.
int RadioPlayback::status() const
{
    if (m_error)
        return m_retryAttempts < RadioTimings::kMaxRetries ? Reconnecting : Failed;
    if (m_loadingAudio)
        return Loading;
    return m_playing ? Playing : Paused;
}

QString RadioPlayback::rowText() const
{
    // The row ignores the error: it shows only loading, playing or paused.
    if (m_loadingAudio)
        return textOf(Loading);
    return textOf(m_playing ? Playing : Paused);
}

void RadioPlayback::_initPlayer()
{
    // With no factory, or a factory that returns null, m_player stays null. Each later use checks
    // for it, so _playChannel ends with ok false and sets the error.
    m_player = m_makePlayer ? m_makePlayer() : nullptr;
    if (!m_player) {
        consoleLine(kPrefix + QStringLiteral("no audio player"));
        return;
    }
    AudioPlayback *p = m_player.get();
    // Repeats of the stored value are dropped, so statusChanged fires only on a real change.
    // noteRecovery then gets a chance to close a run of retries.
    connect(p, &AudioPlayback::playingChanged, this, [this](bool playing) {
        if (!m_alive || playing == m_playing)
            return;
        m_playing = playing;
        emit statusChanged();
        noteRecovery();
    });
    connect(p, &AudioPlayback::processingStateChanged, this, [this](AudioPlayback::ProcessingState state) {
        // Both Loading and Buffering count as loading audio; any other state clears it.
        const bool loading = state == State::Loading || state == State::Buffering;
        if (!m_alive || loading == m_loadingAudio)
            return;
        m_loadingAudio = loading;
        emit statusChanged();
        noteRecovery();
    });
    connect(p, &AudioPlayback::playerStateChanged, this, &RadioPlayback::watchForIdle);
    connect(p, &AudioPlayback::remoteCommand, this, &RadioPlayback::onRemote);
}

// The idle watch: a station that rests idle while nothing is starting has dropped.
void RadioPlayback::watchForIdle()
{
    // No watch is armed while a request is in flight, while audio is loading, or once kMaxRetries
    // attempts are used. A station still down after its last retry therefore stays in the error
    // state.
    if (!m_alive || m_starting || !m_player || m_player->processingState() != State::Idle || !m_current
        || m_loadingAudio || m_retryAttempts >= RadioTimings::kMaxRetries)
        return;
    m_idleWatch.start(m_timings.idleWatchMs);
}

// A retry that brought the sound back ends that run of retries: the next drop gets its own.
void RadioPlayback::noteRecovery()
{
    // Only a run of retries that ends in steady sound closes. For example, once retry 2 plays, the
    // count goes from 2 to 0, so a later drop gets all three attempts again.
    if (!m_alive || m_retryAttempts == 0 || m_starting || m_error || !m_playing || m_loadingAudio || !m_current)
        return;
    consoleLine(kPrefix + QStringLiteral("back after %1 retries: ").arg(m_retryAttempts) + m_current->name);
    m_retryAttempts = 0;
    emit statusChanged();
}

void RadioPlayback::setStarting(bool on)
{
    if (on == m_starting)
        return;
    m_starting = on;
    // A source that failed went idle while it was starting; that idleness counts from now.
    if (!on) {
        noteRecovery();
        watchForIdle();
    }
}

void RadioPlayback::setError(bool on)
{
    if (on == m_error)
        return;
    m_error = on;
    emit statusChanged();
}

QCoro::Task<> RadioPlayback::_playChannel(LiveChannel station)
{
    // latest() is true only while this object exists, is not disposed and no newer request has
    // begun. A request 4 overtaken by request 5 therefore returns after its await without touching
    // the error or starting flags.
    const int request = ++m_request;
    m_retryTimer.stop();
    const bool changed = !m_current || m_current->stream_id != station.stream_id;
    m_current = station;
    // These fields are set directly rather than through the setters, so the idle watch and
    // noteRecovery stay quiet until setStarting(false) ends the request.
    m_error = false;
    m_starting = true;
    if (changed)
        emit stationChanged();
    emit statusChanged();
    consoleLine(kPrefix + QStringLiteral("play #%1: ").arg(request) + station.name);

    QPointer<RadioPlayback> self(this);
    auto latest = [&] { return self && self->m_alive && request == self->m_request; };
    bool ok = false;
    if (m_player) {
        ok = co_await m_player->stop();
        if (latest()) {
            const MediaMetadata metadata{QString::number(station.stream_id), station.name,
                                         QStringLiteral("Velkaran Player"), station.stream_icon, true};
            // The && means setSource runs only if stop succeeded; play runs only if setSource also
            // succeeded and the request is still the latest.
            ok = ok && co_await m_player->setSource(StreamAddress::live(m_line, station.stream_id), metadata);
            if (ok && latest())
                ok = co_await m_player->play();
        }
    }
    if (!latest())
        co_return;
    // No retry is scheduled here. Once setStarting(false) runs, watchForIdle can arm the watch on
    // the idle player, and its timeout schedules the retry.
    if (!ok) {
        consoleLine(kPrefix + QStringLiteral("play #%1 failed").arg(request));
        setError(true);
    } else {
        consoleLine(kPrefix + QStringLiteral("playing #%1: ").arg(request) + station.name);
    }
    setStarting(false);
}

void RadioPlayback::_scheduleRetry()
{
    if (m_retryAttempts >= RadioTimings::kMaxRetries)
        return;
    m_retryTimer.start(m_timings.retryDelayMs);
}

void RadioPlayback::_togglePlayPause()
{
    // Without a player or a station, the call does nothing.
    if (!m_player || !m_current)
        return;
    if (m_playing) {
        m_player->pause();
        return;
    }
    // With nothing open (stopped, or given up after its retries) play means this station again.
    if (m_player->processingState() == State::Idle && !m_starting) {
        playByUser(*m_current);
        return;
    }
    // A paused station that still has its source open, or one still starting, simply resumes. The
    // QPointer ends the task quietly if this object goes away during the await.
    launchGuarded([](QPointer<RadioPlayback> self) -> QCoro::Task<> {
        if (self && self->m_player)
            co_await self->m_player->play();
    }(QPointer<RadioPlayback>(this)), this);
}

void RadioPlayback::playByUser(const LiveChannel &station)
{
    m_retryAttempts = 0;
    launchGuarded(_playChannel(station), this);
}

void RadioPlayback::onRemote(AudioPlayback::RemoteCommand command)
{
    if (!m_alive)
        return;
    // Play and Pause act only when they would change the state, PlayPause always toggles, and Next
    // is left to whoever listens to nextRequested.
    switch (command) {
    case AudioPlayback::RemoteCommand::Play:
        if (!m_playing)
            _togglePlayPause();
        break;
    // A live stream has nothing to stop at: Stop pauses, which keeps the station and its retries quiet.
    case AudioPlayback::RemoteCommand::Stop:
    case AudioPlayback::RemoteCommand::Pause:
        if (m_playing)
            _togglePlayPause();
        break;
    case AudioPlayback::RemoteCommand::PlayPause:
        _togglePlayPause();
        break;
    case AudioPlayback::RemoteCommand::Next:
        emit nextRequested();
        break;
    }
}

void RadioPlayback::dispose()
{
    if (!m_alive)
        return;
    // Clearing m_alive makes latest() false in every pending play request and silences each
    // handler. The player is disconnected before its own dispose, so its last signals reach
    // nothing here.
    m_alive = false;
    m_retryTimer.stop();
    m_idleWatch.stop();
    if (m_player) {
        disconnect(m_player.get(), nullptr, this, nullptr);
        m_player->dispose();
        // Pending steps of a play request still hold it; it goes once they have let go.
        m_player.release()->deleteLater();
    }
    consoleLine(kPrefix + QStringLiteral("stopped"));
}
