/*
 * Drives the full-screen live TV layout. It enters and leaves through the window, handles keys,
 * hides its controls by itself, zaps with a short toast, and runs a channel strip moved by a
 * cursor. The strip's channels come from the browser's strip list and the playing channel comes
 * from playback. Zapping and strip picks only emit channelChosen; they never start playback here.
 * Three single-shot timers hide the controls, clear the toast and close the strip, and each
 * timeout does nothing once dispose() has cleared m_alive.
 */
#include "live_fullscreen.h"

#include "live_channel_browser.h"
#include "live_list_models.h"
#include "live_playback.h"

#include "key_map.h"
#include "window/app_window.h"

#include <QPointer>

#include <algorithm>

LiveFullscreen::LiveFullscreen(LiveChannelBrowser &browser, LivePlayback &playback, AppWindow &window,
                               LiveTvTimings timings, QObject *parent)
    : QObject(parent),
      m_browser(browser),
      m_playback(playback),
      m_window(window),
      m_stripRows(new StripListModel(browser, playback, this)),
      m_tracks(new TrackPanel(this))
{
    // The track panel follows the engine object held inside playback's engine.
    m_tracks->follow(playback.engine()->engine());
    // Each timer fires once per start(), and a new start() restarts its countdown, so repeated
    // pokes keep pushing the deadline back.
    for (QTimer *t : {&m_hideTimer, &m_toastTimer, &m_stripIdleTimer})
        t->setSingleShot(true);
    m_hideTimer.setInterval(timings.controlsHideMs);
    m_toastTimer.setInterval(timings.zapToastMs);
    m_stripIdleTimer.setInterval(timings.stripIdleMs);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        if (m_alive)
            setControlsVisible(false);
    });
    connect(&m_toastTimer, &QTimer::timeout, this, [this] {
        if (!m_alive)
            return;
        m_zapToast.reset();
        emit zapToastChanged();
    });
    connect(&m_stripIdleTimer, &QTimer::timeout, this, [this] {
        if (m_alive)
            _closeStripNavigation();
    });
    // A rebuilt or reordered displayed list changes which rows the strip holds, so its model
    // resets fully. A new selection only re-announces the Selected role through refresh().
    connect(&browser, &LiveChannelBrowser::displayedChanged, m_stripRows, &StripListModel::reset);
    connect(&playback, &LivePlayback::selectedChanged, m_stripRows, &StripListModel::refresh);
}

// Stops the timers and clears m_alive, so that deferred calls already queued find the object
// disposed and return.
void LiveFullscreen::dispose()
{
    m_alive = false;
    m_hideTimer.stop();
    m_toastTimer.stop();
    m_stripIdleTimer.stop();
}

// Logged so that a driver of the binary knows whether its next key or click meets the controls.
void LiveFullscreen::setControlsVisible(bool visible)
{
    // Returns early when nothing changes, so the log line and the signal appear only on a real
    // change.
    if (visible == m_controlsVisible)
        return;
    qCInfo(lcIptvUi).noquote() << (visible ? QStringLiteral("controls shown") : QStringLiteral("controls hidden"));
    m_controlsVisible = visible;
    emit controlsVisibleChanged();
}

void LiveFullscreen::setStripCursor(int cursor)
{
    if (cursor == m_stripCursor)
        return;
    m_stripCursor = cursor;
    emit stripCursorChanged();
}

// Returns the strip row of the playing channel, or -1 when no channel is selected.
int LiveFullscreen::selectedStripIndex() const
{
    const auto selected = m_playback.selectedChannel();
    return selected ? m_browser.stripIndexOf(selected->stream_id) : -1;
}

// ------------------------------------------------------------------ entering and leaving

void LiveFullscreen::_enterFullscreen()
{
    const auto selected = m_playback.selectedChannel();
    qCInfo(lcIptvUi).noquote() << QStringLiteral("_enterFullscreen called | selected=") + logText(selected)
                                      + QStringLiteral(" | mounted=") + logText(m_alive)
                                      + QStringLiteral(" | alreadyInFullscreen=") + logText(m_active);
    if (!selected) {
        qCInfo(lcIptvUi).noquote() << QStringLiteral("_enterFullscreen: bailed, no channel selected");
        return;
    }
    if (m_active) {
        qCInfo(lcIptvUi).noquote() << QStringLiteral("_enterFullscreen: already in fullscreen, ignored");
        return;
    }
    m_window.enterVideoFullscreen();
    m_active = true;
    setControlsVisible(true);
    emit activeChanged();
    _startHideTimer();
    // The focus request and strip scroll run on the next event-loop turn. The guard drops them if
    // the object was destroyed, disposed or has left full screen by then.
    QPointer<LiveFullscreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_alive || !self->m_active)
            return;
        emit self->focusRequested();
        const int i = self->selectedStripIndex();
        if (i >= 0)
            self->_scrollStripToChannel(i);
    });
}

void LiveFullscreen::_exitFullscreen()
{
    if (!m_active)
        return;
    m_window.exitVideoFullscreen();
    m_tracks->close();
    m_active = false;
    // Closing the strip also stops its idle timer. The controls-hide timer keeps running.
    _closeStripNavigation();
    emit activeChanged();
}

// ------------------------------------------------------------------ controls

void LiveFullscreen::_startHideTimer()
{
    m_hideTimer.start();
}

void LiveFullscreen::_toggleControls()
{
    setControlsVisible(!m_controlsVisible);
    if (m_controlsVisible)
        _startHideTimer();
}

void LiveFullscreen::pokeControls()
{
    setControlsVisible(true);
    _startHideTimer();
}

void LiveFullscreen::videoClicked()
{
    if (m_active)
        _toggleControls();
}

void LiveFullscreen::videoDoubleClicked()
{
    if (m_active)
        _exitFullscreen();
    else
        _enterFullscreen();
}

// While the strip is open, Left and Right move its cursor, OK picks, and Back, Up and Down only
// close it. Otherwise Up and Down zap and Right opens the strip. A key with no case here just
// shows the controls again. Every key is consumed while active; none is while inactive.
bool LiveFullscreen::key(int key)
{
    if (!m_active)
        return false;
    const KeyMap::Action action = KeyMap::action(key);
    if (m_stripOpen) {
        switch (action) {
        case KeyMap::Action::Left: _stripMove(-1); break;
        case KeyMap::Action::Right: _stripMove(+1); break;
        case KeyMap::Action::Activate: _stripActivate(); break;
        case KeyMap::Action::Back:
        case KeyMap::Action::Up:
        case KeyMap::Action::Down: _closeStripNavigation(); break;
        default: break;
        }
        return true;
    }
    switch (action) {
    case KeyMap::Action::Tracks: m_tracks->show(); break;
    case KeyMap::Action::PictureFormat: m_playback.pictureFormat()->cycle(); break;
    case KeyMap::Action::Back: _exitFullscreen(); break;
    case KeyMap::Action::Activate:
        // The retry button cannot take the focus from the layout; OK stands in for it.
        if (m_playback.status() == LivePlayback::Offline)
            m_playback._retryChannel();
        else
            _toggleControls();
        break;
    case KeyMap::Action::Up: _zapToNeighbour(-1); break;
    case KeyMap::Action::Down: _zapToNeighbour(+1); break;
    case KeyMap::Action::Right: _openStripNavigation(); break;
    default: pokeControls(); break;
    }
    return true;
}

// ------------------------------------------------------------------ zapping and the channel strip

void LiveFullscreen::_zapToNeighbour(int delta)
{
    const int n = m_browser.stripCount();
    const auto selected = m_playback.selectedChannel();
    if (!selected || n == 0)
        return;
    // A negative strip index is clamped to 0, so the zap then counts from the first row.
    const int i = std::max(0, m_browser.stripIndexOf(selected->stream_id));
    // Wraps both ways, and the added n undoes C++'s negative remainder. With n = 5: i = 0 and
    // delta = -1 gives ((-1 % 5) + 5) % 5 = 4; i = 4 and delta = +1 gives 0.
    const int j = ((i + delta) % n + n) % n;
    const LiveChannel target = m_browser.stripAt(j);
    _showZapToast(target.name);
    _scrollStripToChannel(j);
    emit channelChosen(target);
}

void LiveFullscreen::_showZapToast(const QString &name)
{
    // Restarting on every zap keeps the toast up for the full interval after the last zap. The
    // signal fires only when the text differs, and a toast already cleared to nullopt always
    // differs.
    m_toastTimer.stop();
    const bool changed = m_zapToast != name;
    m_zapToast = name;
    m_toastTimer.start();
    if (changed)
        emit zapToastChanged();
}

void LiveFullscreen::_scrollStripToChannel(int index)
{
    // Only a strip on screen scrolls; opening it scrolls to its cursor.
    if (m_active && m_stripOpen)
        emit stripScrollRequested(index);
}

void LiveFullscreen::_openStripNavigation()
{
    // Opens only with a playing channel and a non-empty strip.
    const int n = m_browser.stripCount();
    if (!m_playback.hasSelection() || n == 0)
        return;
    // The cursor starts on the playing channel, or on row 0 when its index is negative.
    setStripCursor(std::max(0, selectedStripIndex()));
    m_stripOpen = true;
    qCInfo(lcIptvUi).noquote() << QStringLiteral("_openStripNavigation: cursor=") + QString::number(m_stripCursor);
    emit stripOpenChanged();
    setControlsVisible(true);
    _startStripIdleTimer();
    QPointer<LiveFullscreen> self(this);
    // The scroll is deferred one turn and dropped if the strip was closed meanwhile.
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_alive && self->m_stripOpen)
            self->_scrollStripToChannel(self->m_stripCursor);
    });
}

void LiveFullscreen::_closeStripNavigation()
{
    if (!m_stripOpen)
        return;
    m_stripIdleTimer.stop();
    m_stripOpen = false;
    qCInfo(lcIptvUi).noquote() << QStringLiteral("_closeStripNavigation");
    emit stripOpenChanged();
}

void LiveFullscreen::_stripMove(int delta)
{
    const int n = m_browser.stripCount();
    if (n == 0)
        return;
    // Uses the same wrap-around as zapping. Each move restarts the idle timer, so the strip closes
    // only after a pause.
    setStripCursor(((m_stripCursor + delta) % n + n) % n);
    _scrollStripToChannel(m_stripCursor);
    _startStripIdleTimer();
}

void LiveFullscreen::_stripActivate()
{
    // A cursor at or past the end, which happens when the strip shrank while open, makes OK do
    // nothing and leaves the strip open.
    if (m_stripCursor < m_browser.stripCount()) {
        const LiveChannel c = m_browser.stripAt(m_stripCursor);
        _showZapToast(c.name);
        emit channelChosen(c);
        _closeStripNavigation();
    }
}

void LiveFullscreen::_startStripIdleTimer()
{
    m_stripIdleTimer.start();
}

void LiveFullscreen::stripClicked(int index)
{
    // Out-of-range clicks are ignored. Clicking the channel already playing neither toasts nor
    // emits, and unlike OK a click leaves the strip open.
    if (index < 0 || index >= m_browser.stripCount())
        return;
    const LiveChannel c = m_browser.stripAt(index);
    if (m_playback.isSelected(c.stream_id))
        return;
    _showZapToast(c.name);
    emit channelChosen(c);
}
