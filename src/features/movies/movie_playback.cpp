/*
 * Owns one movie's VodPlayer together with its track panel and picture-format control, and turns
 * player signals into its own properties, ignoring them once disposed. Each start goes through
 * _startPlayer. It pauses live TV and takes a keep-awake hold. It waits up to detailsWaitMs for
 * details, restores remembered tracks, opens the stream, and either settles at the start or seeks
 * to the saved second. A repeating timer then saves progress, and skip buttons tell a tap from a
 * hold with a single-shot timer. dispose stops every timer, saves once more and releases the
 * player.
 */
#include "movie_playback.h"

#include "data/watch_history_service.h"
#include "live_tv_controller.h"
#include "log/console.h"
#include "log/guarded_task.h"
#include "platform/keep_awake.h"
#include "player_context.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QPointer>

namespace {
// For example, a back tap at 65 s targets 55 s before clampTarget bounds it.
constexpr qint64 kSkipStepMs = 10000;

void log(const QString &line)
{
    consoleLine(QStringLiteral("[MOVIES] ") + line);
}
} // namespace

MoviePlayback::MoviePlayback(MovieServices services, VodStream movie, QString streamUrl, MovieTimings timings,
                             QObject *parent)
    : QObject(parent),
      m_s(services),
      m_movie(std::move(movie)),
      m_url(std::move(streamUrl)),
      m_timings(timings),
      m_player(new VodPlayer(services.player, this)),
      m_tracks(new TrackPanel(this)),
      m_pictureFormat(new PictureFormatControl(services.player.pictureFormats, this))
{
    m_tracks->follow(m_player);
    m_pictureFormat->follow(m_player);
    m_progressTimer.setInterval(m_timings.progressSaveMs);
    connect(&m_progressTimer, &QTimer::timeout, this, &MoviePlayback::_saveProgress);
    m_bannerTimer.setSingleShot(true);
    m_bannerTimer.setInterval(m_timings.bannerMs);
    connect(&m_bannerTimer, &QTimer::timeout, this, [this] { setBanner(false); });
    m_fastTimer.setInterval(m_timings.fastSeekTickMs);
    connect(&m_fastTimer, &QTimer::timeout, this, &MoviePlayback::fastSeekTick);
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(m_timings.skipHoldMs);
    // The press lasted skipHoldMs, so it becomes a fast seek; the release then stops it instead of
    // stepping.
    connect(&m_holdTimer, &QTimer::timeout, this, [this] {
        m_held = true;
        _startFastSeek(m_pressDirection);
    });

    connect(m_player, &VodPlayer::bufferingChanged, this, [this](bool b) {
        if (!m_alive || b == m_buffering)
            return;
        m_buffering = b;
        emit bufferingChanged();
    });
    connect(m_player, &VodPlayer::errorOccurred, this, [this](const QString &text) {
        if (!m_alive || text.isEmpty())
            return;
        log(QStringLiteral("playback error: ") + text);
        if (!m_error) {
            m_error = true;
            emit errorChanged();
        }
    });
    connect(m_player, &VodPlayer::durationChanged, this, [this](qint64 ms) {
        if (!m_alive)
            return;
        m_durationMs = ms;
        emit durationChanged();
    });
    connect(m_player, &VodPlayer::positionChanged, this, [this](qint64 ms) {
        // Emits only when the whole second changes; reports at 12.3 s and 12.9 s both give 12, and
        // the second one emits nothing.
        if (!m_alive || ms / 1000 == m_lastSecond)
            return;
        m_lastSecond = ms / 1000;
        m_positionMs = ms;
        emit positionChanged();
        emit positionSecond(m_lastSecond);
    });
    connect(m_player, &VodPlayer::playingChanged, this, [this] {
        if (m_alive)
            emit playingChanged();
    });
}

MoviePlayback::~MoviePlayback()
{
    dispose();
}

double MoviePlayback::fraction() const
{
    // Below 1 s, including an unknown 0, the fraction is 0 with no division. For example, 30 min
    // into 120 min gives 0.25.
    if (m_durationMs < 1000)
        return 0;
    return std::clamp(double(m_positionMs) / double(m_durationMs), 0.0, 1.0);
}

QString MoviePlayback::bannerText() const
{
    // Integer minutes: 45 gives "45s", and 3725 gives "62min".
    const QString when = m_bannerSeconds < 60 ? QString::number(m_bannerSeconds) + QStringLiteral("s")
                                              : QString::number(m_bannerSeconds / 60) + QStringLiteral("min");
    return QStringLiteral("Retomado em ") + when;
}

QString MoviePlayback::scrubDurationText() const
{
    return m_durationMs > 0 ? QStringLiteral("/ ") + durationText() : QString();
}

void MoviePlayback::setDetails(const std::optional<VodInfo> &info)
{
    // Without details the codec and image are emptied and the expected length is 0; clearing
    // detailsLoading ends the wait loop in _startPlayer.
    m_codec = info ? info->codec_name : QString();
    m_detailsImage = info ? info->movie_image : QString();
    m_player->setExpectedLength(info ? VodPlayer::parseLength(info->duration) : 0);
    m_detailsLoading = false;
}

void MoviePlayback::handlePlay()
{
    launchGuarded(_handlePlay(), this);
}

void MoviePlayback::playFromStart()
{
    launchGuarded(_startPlayer(std::nullopt), this);
}

QCoro::Task<> MoviePlayback::_handlePlay()
{
    const auto item = m_s.history.getItem(QString::number(m_movie.stream_id));
    // With no history or no progress, playback starts from the beginning with no banner.
    if (!item || !item->hasProgress()) {
        co_await _startPlayer(std::nullopt);
        co_return;
    }
    QPointer<MoviePlayback> self(this);
    // The banner shows the resume point for bannerMs.
    m_bannerSeconds = item->positionSeconds;
    setBanner(true);
    m_bannerTimer.start();
    co_await _startPlayer(item->positionSeconds);
}

QCoro::Task<> MoviePlayback::_startPlayer(std::optional<qint64> fromSeconds)
{
    QPointer<MoviePlayback> self(this);
    // Live TV is paused on every start, including play-from-start.
    m_s.live.pause();
    if (!m_started) {
        m_started = true;
        emit startedChanged();
    }
    // One keep-awake hold per playback, however many starts there are; dispose releases it.
    if (!m_keepAwake) {
        m_s.player.keepAwake.acquire();
        m_keepAwake = true;
    }
    QElapsedTimer waited;
    waited.start();
    // Polls every pollMs until details arrive or detailsWaitMs passes, then plays anyway with
    // whatever codec is set; the screen is re-checked after each sleep.
    while (m_detailsLoading && waited.elapsed() < m_timings.detailsWaitMs) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(m_timings.pollMs));
        if (!self || !m_alive)
            co_return;
    }
    // The stored length is kept for _saveProgress's fallback, and remembered languages are applied
    // before the stream opens.
    if (const auto stored = m_s.history.getItem(QString::number(m_movie.stream_id))) {
        m_storedDurationSeconds = stored->durationSeconds;
        m_tracks->applyRemembered(stored->audioLanguage, stored->subtitleLanguage);
    }
    log(QStringLiteral("play from %1 s").arg(fromSeconds.value_or(0)));
    m_pictureFormat->open(m_url);
    m_player->open(m_url, m_codec);
    // With no point or 0, playback settles at the start. A positive point seeks once the player is
    // ready, in the background, so playbackStarted fires at once.
    if (!fromSeconds || *fromSeconds <= 0)
        m_player->settleResume();
    else
        launchGuarded(m_player->seekWhenReady(*fromSeconds, {m_timings.pollMs, m_timings.durationWaitMs, m_timings.secondSeekDelayMs},
                                              [target = *fromSeconds] { log(QStringLiteral("resume seek to %1 s").arg(target)); }),
                      this);
    m_progressTimer.start();
    emit playbackStarted();
}

void MoviePlayback::_restartFromBeginning()
{
    m_bannerTimer.stop();
    m_player->seek(0);
    setBanner(false);
}

void MoviePlayback::setBanner(bool visible)
{
    if (visible == m_bannerVisible)
        return;
    m_bannerVisible = visible;
    emit bannerChanged();
}

void MoviePlayback::_saveProgress()
{
    // Before the resume seek has landed (or the viewer chose the start) the position is not the
    // viewer's: saving it would move the stored point back.
    if (!m_started || !m_player->progressReady())
        return;
    qint64 durationSeconds = m_player->duration() / 1000;
    const qint64 positionSeconds = m_player->position() / 1000;
    // Nothing played and no length known: nothing is worth saving.
    if (durationSeconds == 0 && positionSeconds == 0)
        return;
    // For example, with the length unknown at 600 s: a stored 5400 saves 600/5400, and nothing
    // stored saves 600/1200.
    if (durationSeconds < 1 && positionSeconds > 0) {
        // A length not known yet keeps the one stored before; only a title never measured reads as half.
        durationSeconds = m_storedDurationSeconds > 0 ? m_storedDurationSeconds : positionSeconds * 2;
    }
    const QString image = !m_detailsImage.isEmpty() ? m_detailsImage : m_movie.stream_icon;
    m_s.history.saveProgress(QString::number(m_movie.stream_id), m_movie.name, QString(), image, positionSeconds,
                             durationSeconds, WatchItemType::movie, m_url,
                             {m_tracks->chosenAudio(), m_tracks->chosenSubtitle()});
    log(QStringLiteral("progress saved %1/%2 s").arg(positionSeconds).arg(durationSeconds));
}

void MoviePlayback::seekAndShow(qint64 targetMs)
{
    m_player->seek(targetMs);
    // The UI shows the target before the player reports it; setting m_lastSecond keeps the
    // player's next report for that second from being emitted again.
    m_positionMs = targetMs;
    m_lastSecond = targetMs / 1000;
    log(QStringLiteral("seek to %1 s").arg(targetMs / 1000));
    emit positionChanged();
    emit seekShown();
}

void MoviePlayback::_handleDpadSeek(int direction)
{
    const qint64 step = m_dpad.nextStepMs(direction);
    seekAndShow(PlaybackSteps::clampTarget(m_player->position() + direction * step, m_player->duration()));
}

void MoviePlayback::skip(int direction)
{
    seekAndShow(PlaybackSteps::clampTarget(m_player->position() + direction * kSkipStepMs, m_player->duration()));
}

void MoviePlayback::_startFastSeek(int direction)
{
    _stopFastSeek();
    m_fastDirection = direction;
    // Starts at the slow step; each tick recomputes the step from the tick count.
    m_fastStepMs = PlaybackSteps::kSlowStepMs;
    m_fastTicks = 0;
    m_fastTimer.start();
}

void MoviePlayback::fastSeekTick()
{
    if (!m_alive)
        return;
    ++m_fastTicks;
    m_fastStepMs = PlaybackSteps::stepMsForPress(m_fastTicks);
    const qint64 target = PlaybackSteps::clampTarget(m_player->position() + m_fastStepMs * m_fastDirection,
                                                     m_player->duration());
    m_player->seek(target);
    m_positionMs = target;
    emit positionChanged();
}

void MoviePlayback::_stopFastSeek()
{
    m_fastTimer.stop();
    m_fastDirection = 0;
    m_fastStepMs = 0;
}

void MoviePlayback::skipPressed(int direction)
{
    // A press does not seek yet; the release or the hold timer decides which kind of skip it
    // becomes.
    m_pressDirection = direction;
    m_held = false;
    m_holdTimer.start();
    // Lets the screen stop its hide timer while the button is down.
    emit skipHeldChanged();
}

void MoviePlayback::skipReleased()
{
    m_holdTimer.stop();
    // A hold stops the fast seek with no extra step; a tap makes one 10 s skip; a release with no
    // direction does nothing.
    if (m_held)
        _stopFastSeek();
    else if (m_pressDirection != 0)
        skip(m_pressDirection);
    m_held = false;
    m_pressDirection = 0;
    emit skipHeldChanged();
}

void MoviePlayback::skipCancelled()
{
    // Like a release, but it never steps.
    m_holdTimer.stop();
    if (m_held)
        _stopFastSeek();
    m_held = false;
    m_pressDirection = 0;
    emit skipHeldChanged();
}

void MoviePlayback::togglePlay()
{
    if (m_player->playing())
        m_player->pause();
    else
        m_player->play();
}

void MoviePlayback::seekToFraction(double fraction)
{
    // Ignored while the length is unknown.
    if (m_player->duration() <= 0)
        return;
    seekAndShow(qint64(std::clamp(fraction, 0.0, 1.0) * double(m_player->duration())));
}

void MoviePlayback::scrubTo(double fraction)
{
    // Only previews m_scrubMs with no seek; endScrub clears the preview and then seeks.
    m_scrubMs = qint64(std::clamp(fraction, 0.0, 1.0) * double(m_player->duration()));
    emit scrubChanged();
}

void MoviePlayback::endScrub(double fraction)
{
    m_scrubMs.reset();
    emit scrubChanged();
    seekToFraction(fraction);
}

void MoviePlayback::_cyclePlaybackRate()
{
    m_speed = PlaybackSteps::nextSpeed(m_speed);
    m_player->setRate(m_speed);
    emit speedChanged();
}

void MoviePlayback::toggleMute()
{
    m_muted = !m_muted;
    // Unmute always restores 100.
    m_player->setVolume(m_muted ? 0 : 100);
    emit mutedChanged();
}

void MoviePlayback::retry()
{
    // Reopens the same URL and codec with no seek.
    if (m_error) {
        m_error = false;
        emit errorChanged();
    }
    m_player->open(m_url, m_codec);
}

void MoviePlayback::dispose()
{
    // A second call does nothing.
    if (!m_alive)
        return;
    m_progressTimer.stop();
    m_bannerTimer.stop();
    m_fastTimer.stop();
    m_holdTimer.stop();
    // Only logs; _saveProgress itself refuses to save before progressReady.
    if (m_started && !m_player->progressReady())
        log(QStringLiteral("left before playback settled: the stored point stays"));
    // Saved while still alive and before the player is disposed, because it reads the player's
    // position.
    _saveProgress();
    m_alive = false;
    m_player->dispose();
    if (m_keepAwake) {
        m_s.player.keepAwake.release();
        m_keepAwake = false;
    }
}
