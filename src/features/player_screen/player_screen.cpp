/*
 * Drives the full-screen player. The constructor opens the address on a VodPlayer, enters video
 * fullscreen, holds keep-awake and, when the start second is positive, launches a guarded resume
 * seek. Player signals are copied into cached fields (buffering, error, duration, playing,
 * whole-second position), which the QML properties read; every handler is gated by m_alive. Keys,
 * clicks and the single-shot hide timer move the overlay between shown and hidden, handing focus
 * back to the keyboard node when needed. dispose runs once, from closing or the destructor, and
 * undoes fullscreen, keep-awake, lifecycle connections and picture-in-picture readiness.
 */
#include "player_screen.h"

#include "key_map.h"
#include "log/console.h"
#include "log/guarded_task.h"
#include "platform/keep_awake.h"
#include "player_context.h"
#include "window/app_window.h"

#include <QPointer>

namespace {
// Distance of one skip() call, in milliseconds, per unit of direction.
constexpr qint64 kSkipMs = 10000;

void log(const QString &line)
{
    consoleLine(QStringLiteral("[PLAYER] ") + line);
}
} // namespace

PlayerScreen::PlayerScreen(PlayerScreenServices services, PlayerScreenArgs args, PlayerScreenTimings timings,
                           QObject *parent)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Player/PlayerScreen.qml")), parent),
      m_s(services),
      m_args(std::move(args)),
      m_timings(timings),
      m_pipChannel(services.hostChannels),
      m_player(new VodPlayer(services.player, this)),
      m_tracks(new TrackPanel(this)),
      m_pictureFormat(new PictureFormatControl(services.player.pictureFormats, this))
{
    m_tracks->follow(m_player);
    m_pictureFormat->follow(m_player);
    if (m_s.lifecycle) {
        connect(m_s.lifecycle, SIGNAL(paused()), this, SLOT(onApplicationPaused()));
        connect(m_s.lifecycle, SIGNAL(resumed()), this, SLOT(onApplicationResumed()));
    }
    QPointer<PlayerScreen> self(this);
    // The callback captures a QPointer rather than this, so a call after destruction is dropped;
    // m_alive drops calls after dispose.
    m_pipChannel.onPiPChanged([self](bool on) {
        if (!self || !self->m_alive)
            return;
        if (on != self->m_pip) {
            self->m_pip = on;
            emit self->pictureInPictureChanged();
        }
        // Leaving picture-in-picture puts the window back into video fullscreen.
        if (!on)
            self->m_s.window.enterVideoFullscreen();
    });
    connect(m_player, &VodPlayer::bufferingChanged, this, [this](bool b) {
        if (m_alive && b != m_buffering) {
            m_buffering = b;
            emit bufferingChanged();
        }
    });
    connect(m_player, &VodPlayer::errorOccurred, this, [this](const QString &text) {
        // Only the first non-empty error is kept; later ones are ignored until retry clears
        // m_error.
        if (m_alive && !text.isEmpty() && !m_error) {
            log(QStringLiteral("error: ") + text);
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
    connect(m_player, &VodPlayer::playingChanged, this, [this](bool p) {
        if (!m_alive)
            return;
        m_playing = p;
        m_pipChannel.setPiPReady(p);
        emit playingChanged();
    });
    connect(m_player, &VodPlayer::positionChanged, this, [this](qint64 ms) {
        // Updates within the same whole second are dropped, so positionText and fraction change at
        // most once a second; e.g. 12300 then 12900 ms: the second update is ignored.
        if (!m_alive || ms / 1000 == m_positionMs / 1000)
            return;
        m_positionMs = ms;
        emit positionChanged();
    });
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(m_timings.controlsHideMs);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        if (!m_alive)
            return;
        // A control holding focus would vanish with the overlay, so the keyboard node is asked to
        // take focus first.
        if (m_controlsFocused)
            emit keyboardFocusRequested();
        if (m_controlsVisible) {
            m_controlsVisible = false;
            emit controlsVisibleChanged();
        }
    });

    // The controls stay while the track panel is open: the control that opened it gets the focus back.
    connect(m_tracks, &TrackPanel::openChanged, this, [this] {
        if (m_tracks->isOpen())
            m_hideTimer.stop();
        else
            startHideTimer();
    });

    m_s.window.enterVideoFullscreen();
    m_s.player.keepAwake.acquire();
    log(QStringLiteral("open ") + m_args.title);
    m_pictureFormat->open(m_args.address);
    m_player->open(m_args.address);
    // Resume only for a positive start second; the timings supply the poll interval, the wait for
    // a duration and the delay before a second seek.
    if (m_args.startSeconds && *m_args.startSeconds > 0)
        launchGuarded(m_player->seekWhenReady(*m_args.startSeconds,
                                      {m_timings.pollMs, m_timings.durationWaitMs, m_timings.secondSeekDelayMs},
                                      [seconds = *m_args.startSeconds] { log(QStringLiteral("resume at %1 s").arg(seconds)); }), this);
    // The overlay starts visible and hides after controlsHideMs (4000 ms by default) unless a key
    // or click restarts the timer.
    startHideTimer();
}

PlayerScreen::~PlayerScreen()
{
    dispose();
}

void PlayerScreen::closing()
{
    dispose();
}

void PlayerScreen::dispose()
{
    // closing and then the destructor both reach here; m_alive makes the second call do nothing.
    if (!m_alive)
        return;
    m_alive = false;
    m_hideTimer.stop();
    m_player->dispose();
    m_s.player.keepAwake.release();
    if (m_s.lifecycle)
        disconnect(m_s.lifecycle, nullptr, this, nullptr);
    m_pipChannel.setPiPReady(false);
    m_s.window.exitVideoFullscreen();
}

double PlayerScreen::fraction() const
{
    // Durations under one second give 0, which covers live streams (duration 0); otherwise e.g.
    // 30000 of 120000 ms gives 0.25, clamped to [0, 1].
    if (m_durationMs < 1000)
        return 0;
    return std::clamp(double(m_positionMs) / double(m_durationMs), 0.0, 1.0);
}

void PlayerScreen::showControls()
{
    if (!m_controlsVisible) {
        m_controlsVisible = true;
        emit controlsVisibleChanged();
    }
}

void PlayerScreen::startHideTimer()
{
    m_hideTimer.start();
}

void PlayerScreen::_seekAccelerated(int direction)
{
    // The step comes from m_seek, which keyUp resets when Left or Right is released.
    const qint64 step = m_seek.nextStepMs(direction);
    const qint64 target = PlaybackSteps::clampTarget(m_positionMs + direction * step, m_durationMs);
    m_player->seek(target);
    // The position is set at once instead of waiting for the player's signal, so the next repeat
    // builds on this target.
    m_positionMs = target;
    log(QStringLiteral("seek to %1 s").arg(target / 1000));
    emit positionChanged();
    showControls();
    startHideTimer();
}

bool PlayerScreen::key(int key, int modifiers, bool autoRepeat)
{
    // Track and picture-format keys are always consumed, but only a first press acts; repeats are
    // swallowed.
    if (KeyMap::action(key, Qt::KeyboardModifiers(modifiers)) == KeyMap::Action::Tracks) {
        if (!autoRepeat)
            m_tracks->show();
        return true;
    }
    if (KeyMap::action(key, Qt::KeyboardModifiers(modifiers)) == KeyMap::Action::PictureFormat) {
        if (!autoRepeat)
            m_pictureFormat->cycle();
        return true;
    }
    // With a focused control on screen, the key is left to that control and only the hide
    // countdown restarts.
    if (m_controlsVisible && m_controlsFocused) {
        startHideTimer();
        return false;
    }
    switch (KeyMap::action(key, Qt::KeyboardModifiers(modifiers))) {
    case KeyMap::Action::Activate:
        if (!autoRepeat)
            togglePlay();
        showControls();
        startHideTimer();
        return true;
    case KeyMap::Action::Right:
        _seekAccelerated(1);
        return true;
    case KeyMap::Action::Left:
        _seekAccelerated(-1);
        return true;
    case KeyMap::Action::Back:
        // Back is not consumed, so it passes on to whoever handles leaving the screen.
        return false;
    default:
        showControls();
        startHideTimer();
        // Any other key shows the controls; only Up is reported as consumed.
        return KeyMap::action(key, Qt::KeyboardModifiers(modifiers)) == KeyMap::Action::Up;
    }
}

void PlayerScreen::keyUp(int key)
{
    const KeyMap::Action action = KeyMap::action(key);
    if (action == KeyMap::Action::Right || action == KeyMap::Action::Left)
        m_seek.reset();
}

void PlayerScreen::clicked()
{
    // Controls hidden by a click give the focus they held back to the keyboard node.
    if (m_controlsVisible && m_controlsFocused)
        emit keyboardFocusRequested();
    // This toggles visibility, and only a newly shown overlay restarts the hide countdown.
    m_controlsVisible = !m_controlsVisible;
    emit controlsVisibleChanged();
    if (m_controlsVisible)
        startHideTimer();
}

void PlayerScreen::doubleClicked()
{
    m_s.window.toggleWindowFullscreen();
}

void PlayerScreen::togglePlay()
{
    if (m_player->playing())
        m_player->pause();
    else
        m_player->play();
    startHideTimer();
}

void PlayerScreen::skip(int direction)
{
    // A target before the start is taken as the start, one past the end as the end.
    const qint64 target = PlaybackSteps::clampTarget(m_positionMs + direction * kSkipMs, m_durationMs);
    m_player->seek(target);
    startHideTimer();
}

void PlayerScreen::seekToFraction(double fraction)
{
    if (m_durationMs <= 0)
        return;
    // The target is rounded down to a whole second; e.g. 0.5 of 125500 ms is 62750, which seeks to
    // 62000.
    m_player->seek((qint64(std::clamp(fraction, 0.0, 1.0) * double(m_durationMs)) / 1000) * 1000);
    startHideTimer();
}

void PlayerScreen::toggleMute()
{
    m_muted = !m_muted;
    // Unmuting always restores volume 100, not an earlier level.
    m_player->setVolume(m_muted ? 0 : 100);
    emit mutedChanged();
}

void PlayerScreen::enterPiP()
{
    m_s.window.enterMiniPlayer();
}

void PlayerScreen::retry()
{
    if (m_error) {
        m_error = false;
        emit errorChanged();
    }
    // Reopens the same address; the cached duration and position stay until the player signals new
    // values.
    m_player->open(m_args.address);
}

void PlayerScreen::close()
{
    // Pops only when this screen is on top, so a close from a covered screen does nothing.
    if (ScreenNavigator *nav = navigator(); nav && nav->current() == this)
        nav->pop();
}

void PlayerScreen::onApplicationPaused()
{
    // In picture-in-picture nothing changes; otherwise a playing stream moves to the mini player
    // and a stopped one is paused.
    if (!m_alive || m_pip)
        return;
    if (m_player->playing())
        m_s.window.enterMiniPlayer();
    else
        m_player->pause();
}

void PlayerScreen::onApplicationResumed()
{
    // Playback is restarted on resume only while in picture-in-picture.
    if (m_alive && m_pip)
        m_player->play();
}

void openPlayerScreen(ScreenNavigator &navigator, PlayerScreenServices services, PlayerScreenArgs args)
{
    navigator.push(std::make_unique<PlayerScreen>(services, std::move(args)));
}
