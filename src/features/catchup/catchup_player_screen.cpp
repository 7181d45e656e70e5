/*
 * Drives a full-screen catch-up playback screen over a LivePlayerEngineProxy. opened() connects
 * the lifecycle signals, enters video fullscreen, starts the position poll, holds keep-awake and
 * opens the request's address one event-loop turn later. closing() undoes each of these and runs
 * its body at most once, because it clears m_open, so the destructor's own call does nothing after
 * a normal close. The shown position comes from the poll, except while a step or slider seek is
 * pending, when its target is shown instead. Controls are shown by keys, clicks and pointer holds
 * and hidden by a single-shot timer unless the pointer is held; each invokable action and
 * lifecycle slot does nothing once m_open is false.
 */
#include "catchup_player_screen.h"

#include "key_map.h"
#include "log/console.h"
#include "platform/keep_awake.h"
#include "player_context.h"
#include "window/app_window.h"

#include <QPointer>

#include <algorithm>
#include <cstdlib>

CatchupPlayerScreen::CatchupPlayerScreen(CatchupServices services, CatchupRequest request, CatchupTimings timings,
                                         QObject *parent)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Catchup/CatchupPlayerScreen.qml")), parent),
      m_s(services),
      m_request(std::move(request)),
      m_timings(timings),
      m_proxy(LivePlayerEngineProxy::fallback(m_s.player, this))
{
    // The track panel and the picture-format control follow the proxy's engine, so they see
    // whatever the engine plays.
    m_tracks = new TrackPanel(this);
    m_tracks->follow(m_proxy->engine());
    m_pictureFormat = new PictureFormatControl(m_s.player.pictureFormats, this);
    m_pictureFormat->follow(m_proxy->engine());
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(m_timings.controlsHideMs);
    // The timer may expire after closing or while the slider is held; it hides the controls only
    // when neither is the case.
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        if (m_open && !m_pointerHeld)
            setControlsVisible(false);
    });
    m_positionTimer.setInterval(m_timings.positionPollMs);
    connect(&m_positionTimer, &QTimer::timeout, this, &CatchupPlayerScreen::pollPosition);
    // Seeded from the proxy so the playing property is right before the first playingStream signal
    // arrives.
    m_playing = m_proxy->isPlaying();
    connect(m_proxy, &LivePlayerEngineProxy::bufferingStream, this, [this](bool buffering) {
        // Repeated reports of the same state are dropped, so bufferingChanged fires only on a real
        // change; the same holds for playing below.
        if (buffering == m_buffering)
            return;
        m_buffering = buffering;
        emit bufferingChanged();
    });
    connect(m_proxy, &LivePlayerEngineProxy::playingStream, this, [this](bool playing) {
        if (playing == m_playing)
            return;
        m_playing = playing;
        emit playingChanged();
    });
}

CatchupPlayerScreen::~CatchupPlayerScreen()
{
    closing();
}

// Works in whole seconds, truncating the milliseconds: 3907000 ms gives total 3907, hours 1,
// minutes 65 % 60 = 5, seconds 7, so "1:05:07"; a negative value clamps to 0 and gives "00:00".
QString CatchupPlayerScreen::timeText(qint64 ms)
{
    const qint64 total = std::max<qint64>(0, ms / 1000);
    const qint64 hours = total / 3600;
    const QString mmss = QStringLiteral("%1:%2")
                             .arg((total / 60) % 60, 2, 10, QLatin1Char('0'))
                             .arg(total % 60, 2, 10, QLatin1Char('0'));
    return hours > 0 ? QString::number(hours) + QLatin1Char(':') + mmss : mmss;
}

// Both values are cut to whole seconds first: position 30500 and duration 120999 give 30 / 120 =
// 0.25. A duration under one second gives 0 rather than dividing by zero, and a position past the
// end is clamped to 1.
double CatchupPlayerScreen::sliderValue() const
{
    const qint64 duration = m_durationMs / 1000;
    if (duration < 1)
        return 0;
    return std::clamp(double(m_positionMs / 1000) / double(duration), 0.0, 1.0);
}

void CatchupPlayerScreen::opened()
{
    m_open = true;
    if (m_s.lifecycle) {
        // String-based connections are used because the lifecycle object is only known as a
        // QObject that has paused() and resumed() signals.
        connect(m_s.lifecycle, SIGNAL(paused()), this, SLOT(onApplicationPaused()));
        connect(m_s.lifecycle, SIGNAL(resumed()), this, SLOT(onApplicationResumed()));
    }
    m_s.window.enterVideoFullscreen();
    m_positionTimer.start();
    // Opened once the screen is set up, and only if it is still open by then.
    QPointer<CatchupPlayerScreen> self(this);
    // The QPointer covers the screen being destroyed before the deferred call runs; m_open covers
    // it having been closed meanwhile.
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_open) {
            self->m_pictureFormat->open(self->m_request.address);
            self->m_proxy->open(self->m_request.address, CatchupTimings::kReopens);
        }
    });
    // Paired with the release in closing(); m_keepingAwake makes sure it is released exactly once.
    m_s.player.keepAwake.acquire();
    m_keepingAwake = true;
    m_hideTimer.start();
}

void CatchupPlayerScreen::closing()
{
    if (!m_open)
        return;
    m_open = false;
    // Drops every connection from the lifecycle object to this screen, both of those made in
    // opened().
    if (m_s.lifecycle)
        disconnect(m_s.lifecycle, nullptr, this, nullptr);
    m_positionTimer.stop();
    m_proxy->dispose();
    m_hideTimer.stop();
    if (m_keepingAwake) {
        m_s.player.keepAwake.release();
        m_keepingAwake = false;
    }
    m_s.window.exitVideoFullscreen();
    consoleLine(QStringLiteral("[CATCHUP] player closed"));
}

// Runs on the position timer. For example, with a pending target of 40000 a report of 39000 is
// within kSeekArrivedMs, so the target is cleared and 39000 shows; a report of 12000 keeps the
// target and 40000 still shows.
void CatchupPlayerScreen::pollPosition()
{
    if (!m_open)
        return;
    m_proxy->pollPosition();
    const qint64 duration = m_proxy->duration();
    qint64 position = m_proxy->position();
    // The player has got where the last seek went: steps go on from what it reports again. Until
    // then the target is what shows.
    if (m_pendingTargetMs && std::abs(position - *m_pendingTargetMs) <= kSeekArrivedMs)
        m_pendingTargetMs.reset();
    if (m_pendingTargetMs)
        position = *m_pendingTargetMs;
    // No signal when nothing moved, so the view is not refreshed each poll while paused.
    if (position == m_positionMs && duration == m_durationMs)
        return;
    m_positionMs = position;
    m_durationMs = duration;
    emit positionChanged();
}

// Logged so that a driver of the binary knows whether its next key or click meets the controls.
void CatchupPlayerScreen::setControlsVisible(bool visible)
{
    if (visible == m_controlsVisible)
        return;
    consoleLine(visible ? QStringLiteral("[CATCHUP] controls shown") : QStringLiteral("[CATCHUP] controls hidden"));
    m_controlsVisible = visible;
    emit controlsVisibleChanged();
}

void CatchupPlayerScreen::showControls()
{
    setControlsVisible(true);
    if (!m_pointerHeld)
        m_hideTimer.start();
}

bool CatchupPlayerScreen::key(int key, int modifiers)
{
    if (!m_open)
        return false;
    // Shown before the key is looked up, so even an unhandled key brings the controls back.
    showControls();
    switch (KeyMap::action(key, Qt::KeyboardModifiers(modifiers))) {
    case KeyMap::Action::Tracks:
        m_tracks->show();
        return true;
    case KeyMap::Action::PictureFormat:
        m_pictureFormat->cycle();
        return true;
    case KeyMap::Action::Activate:
        m_proxy->togglePlay();
        return true;
    case KeyMap::Action::Right:
        step(1);
        return true;
    case KeyMap::Action::Left:
        step(-1);
        return true;
    case KeyMap::Action::Up:
    case KeyMap::Action::Down:
        // Nothing to move the focus to on this screen.
        return true;
    default:
        return false;
    }
}

void CatchupPlayerScreen::clicked()
{
    if (!m_open)
        return;
    // A click toggles the controls; stopping the timer when hiding keeps a pending expiry from
    // acting on the next showing.
    if (m_controlsVisible) {
        m_hideTimer.stop();
        setControlsVisible(false);
    } else {
        showControls();
    }
}

void CatchupPlayerScreen::togglePlay()
{
    if (m_open)
        m_proxy->togglePlay();
}

// A step back from the first seconds would ask the player for a negative position; it starts the
// programme from its beginning instead.
void CatchupPlayerScreen::step(int direction)
{
    // Any direction of zero or above counts as forward. For example, from a pending target of
    // 30000 two quick back presses seek to 20000 and then 10000, without waiting for the player.
    if (!m_open)
        return;
    // Quick presses add up: each step goes on from the target of the one before, which the player may
    // not have reached yet.
    qint64 from = 0;
    if (m_pendingTargetMs) {
        from = *m_pendingTargetMs;
    } else {
        // Refreshes the proxy's position so the step starts from where playback is now, not from
        // the last poll.
        m_proxy->pollPosition();
        from = m_proxy->position();
    }
    seekTo(std::max<qint64>(0, from + (direction < 0 ? -1 : 1) * CatchupTimings::kStepMs));
}

// Callers check m_open. The shown position jumps to the target at once and stays there until
// pollPosition sees the player arrive.
void CatchupPlayerScreen::seekTo(qint64 targetMs)
{
    m_pendingTargetMs = targetMs;
    m_proxy->seek(targetMs);
    if (targetMs != m_positionMs) {
        m_positionMs = targetMs;
        emit positionChanged();
    }
}

void CatchupPlayerScreen::sliderMoved(double value)
{
    if (!m_open)
        return;
    // Whole seconds again: a duration of 125400 ms gives 125, and a value of 0.5 seeks to 62
    // seconds, 62000 ms. With no known duration every slider value seeks to 0.
    const qint64 duration = m_durationMs / 1000;
    seekTo(qint64(std::clamp(value, 0.0, 1.0) * double(duration)) * 1000);
}

void CatchupPlayerScreen::setPointerHeld(bool held)
{
    if (!m_open || held == m_pointerHeld)
        return;
    m_pointerHeld = held;
    if (held) {
        m_hideTimer.stop();
        setControlsVisible(true);
    } else {
        // Letting go restarts the full hide interval instead of resuming a partly run one.
        m_hideTimer.start();
    }
}

void CatchupPlayerScreen::close()
{
    // Pops only when this screen is on top, so a late call cannot pop some other screen pushed
    // above it.
    if (m_open && navigator() && navigator()->current() == this)
        navigator()->pop();
}

void CatchupPlayerScreen::onApplicationPaused()
{
    // Playback pauses while the application is in the background and is played again on resume.
    if (m_open)
        m_proxy->pause();
}

void CatchupPlayerScreen::onApplicationResumed()
{
    if (m_open)
        m_proxy->play();
}
