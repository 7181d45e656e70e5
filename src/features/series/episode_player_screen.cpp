/*
 * Plays one episode through a VodPlayer and runs the screen around it: controls that hide on a
 * timer, a season overlay of episode tiles, a resume offer, progress saved to history on a timer,
 * and an end screen that counts down to the next episode. opened() connects the player's signals,
 * reads the history item and starts playback. closing() stops every timer, saves a last time and
 * disposes the player after a delay. Position and duration arrive in whole seconds through
 * onPosition and onDuration, and each new position re-runs applyEndRules. Moving to another
 * episode replaces this screen in the navigator with a new one built from the same services.
 */
#include "episode_player_screen.h"

#include "key_map.h"
#include "playback_steps.h"
#include "log/console.h"
#include "log/guarded_task.h"
#include "log/mask.h"
#include "platform/keep_awake.h"
#include "player_context.h"
#include "window/app_window.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

EpisodePlayerScreen::EpisodePlayerScreen(SeriesServices services, EpisodePlayerArgs args, QObject *parent)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Series/EpisodePlayerScreen.qml")), parent),
      m_s(services),
      m_args(std::move(args)),
      m_player(new VodPlayer(m_s.player, this)),
      m_pipChannel(m_s.hostChannels)
{
    m_tracks = new TrackPanel(this);
    m_tracks->follow(m_player);
    m_pictureFormat = new PictureFormatControl(m_s.player.pictureFormats, this);
    m_pictureFormat->follow(m_player);
    // Tiles hold only the current episode's season, sorted by episode number; the stable sort
    // keeps list order for equal numbers. Every tile with the current number is flagged current,
    // but m_currentTile keeps the first such tile.
    for (const Episode &e : std::as_const(m_args.episodes))
        if (e.season == m_args.episode.season)
            m_season << e;
    std::stable_sort(m_season.begin(), m_season.end(),
                     [](const Episode &a, const Episode &b) { return a.episode_num < b.episode_num; });
    for (int i = 0; i < m_season.size(); ++i) {
        const Episode &e = m_season.at(i);
        const bool current = e.episode_num == m_args.episode.episode_num;
        if (current && m_currentTile < 0)
            m_currentTile = i;
        m_seasonTiles << QVariantMap{{QStringLiteral("number"), e.episode_num},
                                     {QStringLiteral("title"), SeriesEpisodes::title(e)},
                                     {QStringLiteral("current"), current}};
    }

    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(m_s.timings.controlsHideMs);
    connect(&m_hideTimer, &QTimer::timeout, this, &EpisodePlayerScreen::onHide);
    // No hiding under the track panel: the screen's focus point must not take the keys from it.
    connect(m_tracks, &TrackPanel::openChanged, this, [this] {
        if (m_tracks->isOpen())
            m_hideTimer.stop();
        else if (m_controlsVisible)
            restartHide();
    });
    m_saveTimer.setInterval(m_s.timings.progressSaveMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &EpisodePlayerScreen::saveProgress);
    m_nextTimer.setSingleShot(true);
    m_nextTimer.setInterval(m_s.timings.nextEpisodeMs);
    connect(&m_nextTimer, &QTimer::timeout, this, &EpisodePlayerScreen::playNextEpisode);
    m_countdownTimer.setInterval(m_s.timings.countdownTickMs);
    // Each tick lowers the count by one, and below 1 the next episode plays. m_nextTimer, started
    // with the countdown, can also play it; replaceWith lets only the first of the two through.
    connect(&m_countdownTimer, &QTimer::timeout, this, [this] {
        --m_countdown;
        emit countdownChanged();
        if (m_countdown < 1) {
            m_countdownTimer.stop();
            playNextEpisode();
        }
    });
}

EpisodePlayerScreen::~EpisodePlayerScreen()
{
    // Covers a screen destroyed without closing() having released the keep-awake.
    if (m_awake)
        m_s.player.keepAwake.release();
}

void EpisodePlayerScreen::log(const QString &line) const
{
    consoleLine(QStringLiteral("[EPISODE-PLAYER] ") + line);
}

// ------------------------------------------------------------------ opening and closing

void EpisodePlayerScreen::opened()
{
    // Every handler connected below checks m_open, so signals arriving after closing() are
    // ignored.
    m_open = true;
    if (m_s.lifecycle) {
        // These are string-based connections, resolved at run time. closing() removes them by
        // disconnecting everything from the lifecycle object to this screen.
        connect(m_s.lifecycle, SIGNAL(paused()), this, SLOT(onApplicationPaused()));
        connect(m_s.lifecycle, SIGNAL(resumed()), this, SLOT(onApplicationResumed()));
    }
    m_s.window.enterVideoFullscreen();
    QPointer<EpisodePlayerScreen> self(this);
    // The callback holds a QPointer, so a PiP change that arrives after the screen is gone is
    // dropped. Leaving PiP resumes playback.
    m_pipChannel.onPiPChanged([self](bool on) {
        if (!self || !self->m_open)
            return;
        self->m_pip = on;
        emit self->pictureInPictureChanged();
        if (!on)
            self->m_player->play();
    });

    connect(m_player, &VodPlayer::bufferingChanged, this, [this](bool b) {
        if (m_open && b != m_buffering) {
            m_buffering = b;
            emit bufferingChanged();
        }
    });
    connect(m_player, &VodPlayer::errorOccurred, this, [this](const QString &text) {
        if (m_open && !text.isEmpty() && !m_error) {
            m_error = true;
            emit errorChanged();
        }
    });
    connect(m_player, &VodPlayer::durationChanged, this, [this](qint64 ms) {
        // Milliseconds are truncated to whole seconds; for example, 90500 ms becomes 90 s.
        if (m_open)
            onDuration(ms / 1000);
    });
    connect(m_player, &VodPlayer::positionChanged, this, [this](qint64 ms) {
        if (m_open)
            onPosition(ms / 1000);
    });
    connect(m_player, &VodPlayer::playingChanged, this, [this](bool p) {
        if (m_open && p != m_playing) {
            m_playing = p;
            emit playingChanged();
        }
    });
    // The last position polled before the end of a file falls short of its duration; the end of the
    // stream is its last second.
    if (NativeLivePlayerEngine *engine = m_player->engine()) {
        connect(engine, &NativeLivePlayerEngine::endedStream, this, [this] {
            m_streamEnded = true;
            if (m_open && m_duration > 0) {
                onPosition(m_duration);
                applyEndRules();
            }
        });
    }
    m_player->setExpectedLength(VodPlayer::parseLength(m_args.episode.info.duration));

    const std::optional<WatchHistoryItem> item = m_s.history.getItem(m_args.historyId);
    // saveProgress falls back to this stored duration while the player has not reported one.
    m_storedDuration = item ? item->durationSeconds : 0;
    if (item)
        m_tracks->applyRemembered(item->audioLanguage, item->subtitleLanguage);
    log(QStringLiteral("open ") + m_args.label + QStringLiteral(" ") + maskSecrets(m_args.address));
    m_pictureFormat->open(m_args.address);
    m_player->open(m_args.address, m_args.episode.info.codec_name);
    m_s.player.keepAwake.acquire();
    m_awake = true;
    // The offer appears only after resumeDialogDelayMs, and only if the screen is still open by
    // then.
    if (item && item->hasProgress()) {
        // Until the viewer answers the offer, the stored point is the one that counts.
        m_player->holdForResume();
        QTimer::singleShot(m_s.timings.resumeDialogDelayMs, this, [this, item] {
            if (!m_open)
                return;
            m_resume = item;
            emit resumeChanged();
        });
    }
    m_saveTimer.start();
    restartHide();
}

void EpisodePlayerScreen::closing()
{
    m_open = false;
    if (m_s.lifecycle)
        disconnect(m_s.lifecycle, nullptr, this, nullptr);
    m_saveTimer.stop();
    m_nextTimer.stop();
    m_countdownTimer.stop();
    m_hideTimer.stop();
    if (!m_player->progressReady())
        log(QStringLiteral("left before playback settled: the stored point stays"));
    saveProgress();
    QPointer<VodPlayer> player(m_player);
    // The dispose call uses the player as the timer's context and is guarded by a QPointer, so it
    // is dropped if the player is destroyed first.
    QTimer::singleShot(m_s.timings.disposeDelayMs, m_player, [player] {
        if (player)
            player->dispose();
    });
    if (m_awake) {
        m_awake = false;
        m_s.player.keepAwake.release();
    }
    // Replaced by the next episode: the window stays as it is (full screen, or the mini player).
    if (!m_leaving)
        m_s.window.exitVideoFullscreen();
    log(QStringLiteral("close ") + m_args.label);
}

void EpisodePlayerScreen::onApplicationPaused()
{
    if (m_open && !m_pip)
        m_player->pause();
}

void EpisodePlayerScreen::onApplicationResumed()
{
    if (m_open && !m_pip)
        m_player->play();
}

// ------------------------------------------------------------------ progress

double EpisodePlayerScreen::fraction() const
{
    // The result is clamped to 0..1; for example, position 1300 with duration 1200 gives 1.0.
    return m_duration > 0 ? std::clamp(double(m_position) / double(m_duration), 0.0, 1.0) : 0.0;
}

bool EpisodePlayerScreen::hasNext() const
{
    // index counts through the full episode list, not the season; with 5 episodes, index 4 has no
    // next.
    return m_args.index >= 0 && m_args.index < m_args.episodes.size() - 1;
}

QString EpisodePlayerScreen::nextTitle() const
{
    if (!hasNext())
        return {};
    const Episode &next = m_args.episodes.at(m_args.index + 1);
    return next.title.isEmpty() ? SeriesEpisodes::label(next) : next.title;
}

QString EpisodePlayerScreen::nextLabel() const
{
    return hasNext() ? SeriesEpisodes::label(m_args.episodes.at(m_args.index + 1)) : QString();
}

QString EpisodePlayerScreen::countdownText() const
{
    return QStringLiteral("Reproduzir agora (") + QString::number(m_countdown) + QStringLiteral(")");
}

void EpisodePlayerScreen::onPosition(qint64 seconds)
{
    // The end rules run again only when the whole second changes.
    if (seconds == m_position)
        return;
    m_position = seconds;
    emit positionChanged();
    applyEndRules();
}

void EpisodePlayerScreen::applyEndRules()
{
    // A length libmpv is still guessing must not end the episode; the stream's own end is certain.
    if (m_duration <= 0 || (!m_streamEnded && !m_player->lengthTrusted()))
        return;
    // m_nextShown and m_ended latch, so the next button and the end screen each start once per
    // screen, and seeking back does not undo them.
    const double f = double(m_position) / double(m_duration);
    bool changed = false;
    if (f >= kNextButtonAt && hasNext() && !m_nextShown) {
        m_nextShown = true;
        changed = true;
    }
    if (f >= kEndAt && !m_ended) {
        m_ended = true;
        changed = true;
        if (hasNext()) {
            log(QStringLiteral("end screen, next ") + nextLabel());
            // Both timers start together: the single-shot one plays the next episode after
            // nextEpisodeMs, and the other ticks the visible number down from kCountdownStart.
            m_nextTimer.start();
            m_countdown = EpisodePlayerTimings::kCountdownStart;
            emit countdownChanged();
            m_countdownTimer.start();
        } else {
            log(QStringLiteral("last episode ended"));
        }
    }
    if (changed)
        emit endStateChanged();
}

void EpisodePlayerScreen::onDuration(qint64 seconds)
{
    if (seconds == m_duration)
        return;
    m_duration = seconds;
    emit durationChanged();
}

void EpisodePlayerScreen::saveProgress()
{
    // Before the resume is settled the position is not the viewer's: the stored point stays.
    if (!m_player->progressReady())
        return;
    const qint64 d = m_duration;
    const qint64 p = m_position;
    // Nothing is saved before any time is known. For example, position 600 with no duration
    // reported or stored saves a duration of 1200, so the item reads as half watched.
    if (d == 0 && p == 0)
        return;
    // A duration not known yet keeps the stored one; one never reported reads as one half.
    const qint64 saved = d >= 1 ? d : (m_storedDuration > 0 ? m_storedDuration : 2 * p);
    m_s.history.saveProgress(m_args.historyId, m_args.seriesName, m_args.label, m_args.cover, p, saved,
                             WatchItemType::episode, m_args.address,
                             {m_tracks->chosenAudio(), m_tracks->chosenSubtitle()});
}

// ------------------------------------------------------------------ controls and keys

void EpisodePlayerScreen::setControls(bool on)
{
    if (on == m_controlsVisible)
        return;
    // The setters emit only on a real change.
    m_controlsVisible = on;
    emit controlsVisibleChanged();
}

void EpisodePlayerScreen::setOverlay(bool on)
{
    if (on == m_overlay)
        return;
    m_overlay = on;
    // An open overlay hides the controls, and closing it asks for focus to return to the screen.
    if (on)
        setControls(false);
    emit overlayVisibleChanged();
    if (!on)
        emit focusRequested();
}

void EpisodePlayerScreen::restartHide()
{
    m_hideTimer.start();
}

void EpisodePlayerScreen::onHide()
{
    if (!m_open)
        return;
    // Focus returns to the screen before the focused controls hide, so the keys keep reaching it.
    if (m_controlsVisible && m_controlsFocused)
        emit focusRequested();
    setControls(false);
}

bool EpisodePlayerScreen::key(int key, bool release, bool autoRepeat, bool focusOnScreen)
{
    Q_UNUSED(autoRepeat)
    const KeyMap::Action action = KeyMap::action(key);
    // The resume question and the end screen hold the keys: their buttons and the arrows between
    // them, nothing for the player beneath.
    if (m_resume || endScreenVisible())
        return false;
    if (action == KeyMap::Action::Tracks) {
        if (!release && !autoRepeat)
            m_tracks->show();
        return true;
    }
    if (action == KeyMap::Action::PictureFormat) {
        if (!release && !autoRepeat)
            m_pictureFormat->cycle();
        return true;
    }
    if (release) {
        // Releasing an arrow resets m_seek, so the next press starts again from its first step.
        if (action == KeyMap::Action::Left || action == KeyMap::Action::Right)
            m_seek.reset();
        return false;
    }
    // With the controls shown and focus on them, keys belong to the controls and only delay the
    // hiding.
    if (m_controlsVisible && !focusOnScreen) {
        restartHide();
        return false;
    }
    switch (action) {
    case KeyMap::Action::Activate:
        if (m_overlay)
            return false;
        togglePlay();
        return true;
    case KeyMap::Action::Left:
    case KeyMap::Action::Right:
        if (m_overlay)
            return false;
        seekBy(action == KeyMap::Action::Right ? 1 : -1);
        return true;
    // Up opens the overlay when the controls are hidden, and Down closes it only while the
    // controls are hidden.
    case KeyMap::Action::Up:
        if (m_overlay)
            return false;
        if (m_controlsVisible)
            restartHide();
        else
            setOverlay(true);
        return true;
    case KeyMap::Action::Down:
        if (m_overlay && !m_controlsVisible) {
            setOverlay(false);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void EpisodePlayerScreen::togglePlay()
{
    if (m_playing)
        m_player->pause();
    else
        m_player->play();
    setControls(true);
    restartHide();
}

void EpisodePlayerScreen::seekBy(int direction)
{
    const qint64 stepMs = m_seek.nextStepMs(direction);
    // The target is worked out in milliseconds, clamped by PlaybackSteps::clampTarget against the
    // duration, and then truncated to whole seconds.
    const qint64 targetMs = PlaybackSteps::clampTarget(m_position * 1000 + direction * stepMs, m_duration * 1000);
    seekTo(targetMs / 1000);
    setControls(true);
    restartHide();
}

void EpisodePlayerScreen::seekTo(qint64 seconds)
{
    m_player->seek(seconds * 1000);
    // m_position moves at once, so the bar follows the seek before the player reports the new
    // position.
    if (seconds != m_position) {
        m_position = seconds;
        emit positionChanged();
    }
}

void EpisodePlayerScreen::stepBack()
{
    // The button has no lower bound; the player is never asked for a time before the start.
    seekTo(std::max<qint64>(0, m_position - 10));
    restartHide();
}

void EpisodePlayerScreen::stepForward()
{
    qint64 target = m_position + 10;
    // The forward step is capped only once a duration is known.
    if (m_duration > 0)
        target = std::min(target, m_duration);
    seekTo(target);
    restartHide();
}

void EpisodePlayerScreen::seekToFraction(double f)
{
    // With no duration nothing moves; otherwise, for example, 0.25 of 1200 s seeks to 300 s.
    if (m_duration < 1)
        return;
    seekTo(qint64(std::clamp(f, 0.0, 1.0) * double(m_duration)));
    restartHide();
}

void EpisodePlayerScreen::clicked()
{
    if (m_overlay) {
        setOverlay(false);
        return;
    }
    setControls(!m_controlsVisible);
    if (m_controlsVisible)
        restartHide();
}

void EpisodePlayerScreen::doubleClicked()
{
    m_s.window.toggleWindowFullscreen();
}

void EpisodePlayerScreen::swiped(double velocityY)
{
    if (std::abs(velocityY) >= kSwipeSpeed)
        setOverlay(!m_overlay);
}

void EpisodePlayerScreen::closeOverlay()
{
    setOverlay(false);
}

void EpisodePlayerScreen::closeScreen()
{
    if (navigator() && navigator()->current() == this)
        navigator()->pop();
}

void EpisodePlayerScreen::enterMiniPlayer()
{
    m_s.window.enterMiniPlayer();
}

void EpisodePlayerScreen::retry()
{
    if (m_error) {
        m_error = false;
        emit errorChanged();
    }
    // Clearing the flag lets a fresh end of stream be noticed again after the address is reopened.
    m_streamEnded = false;
    m_player->open(m_args.address, m_args.episode.info.codec_name);
}

// ------------------------------------------------------------------ resume

QString EpisodePlayerScreen::resumeText() const
{
    return m_resume ? m_args.label + QStringLiteral(" — paraste em ") + m_resume->progressLabel() + QStringLiteral(".")
                    : QString();
}

QString EpisodePlayerScreen::resumeContinueText() const
{
    return m_resume ? QStringLiteral("Continuar — ") + m_resume->progressLabel() : QString();
}

void EpisodePlayerScreen::resumeFromStart()
{
    // This is the counterpart of holdForResume in opened(), called when the viewer declines the
    // stored point.
    m_player->settleResume();
    m_resume.reset();
    emit resumeChanged();
    emit focusRequested();
}

void EpisodePlayerScreen::resumeContinue()
{
    if (!m_resume)
        return;
    // The target is read before reset() clears m_resume.
    const qint64 target = m_resume->positionSeconds;
    m_resume.reset();
    emit resumeChanged();
    emit focusRequested();
    log(QStringLiteral("resume at %1 s").arg(target));
    // The seek waits on the player through seekWhenReady, polling and checking with the screen's
    // timings.
    launchGuarded(m_player->seekWhenReady(target, {m_s.timings.seekPollMs, m_s.timings.seekWaitMs, m_s.timings.seekCheckMs}),
                  this);
}

// ------------------------------------------------------------------ moving on

void EpisodePlayerScreen::stopCountdown()
{
    m_countdownTimer.stop();
    m_nextTimer.stop();
}

void EpisodePlayerScreen::nextClicked()
{
    stopCountdown();
    playNextEpisode();
}

void EpisodePlayerScreen::countdownClicked()
{
    stopCountdown();
    playNextEpisode();
}

void EpisodePlayerScreen::cancelEnd()
{
    stopCountdown();
    closeScreen();
}

void EpisodePlayerScreen::playNextEpisode()
{
    // A next request after closing, or on the last episode, does nothing.
    if (!m_open || !hasNext())
        return;
    replaceWith(m_args.index + 1);
}

void EpisodePlayerScreen::chooseEpisode(int tile)
{
    if (tile < 0 || tile >= m_season.size())
        return;
    const Episode &chosen = m_season.at(tile);
    // Episodes are matched by id. Choosing the episode already playing only closes the overlay,
    // and an id missing from the full list changes nothing.
    if (chosen.id == m_args.episode.id) {
        setOverlay(false);
        return;
    }
    const int at = SeriesEpisodes::indexOf(m_args.episodes, chosen.id);
    if (at >= 0)
        replaceWith(at);
}

void EpisodePlayerScreen::replaceWith(int index)
{
    // The countdown button and the screen's timer may both fire: one replacement only.
    if (m_leaving || !m_open || !navigator())
        return;
    // m_leaving also tells closing() to leave the window mode as it is for the screen that
    // follows.
    m_leaving = true;
    stopCountdown();
    log(QStringLiteral("next ") + SeriesEpisodes::label(m_args.episodes.at(index)));
    navigator()->replace(std::make_unique<EpisodePlayerScreen>(m_s, m_args.forIndex(index)));
}

