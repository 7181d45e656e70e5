/*
 * Drives one movie's detail screen on top of a MoviePlayback it owns, turning that object's
 * signals into control visibility, full-screen state and a recommendations overlay. Details load
 * once in the background, and the badges built from them are cached until the next details change.
 * Controls hide on a single-shot timer, which is held off while a skip button is held or the track
 * panel is open. Full screen is tied to window calls (video full screen, landscape only), and
 * remote keys arrive through fullscreenKey. Each timer callback and coroutine resume checks
 * m_alive, which dispose clears once, from closing() or the destructor.
 */
#include "movie_detail_screen.h"

#include "api/stream_addresses.h"
#include "api/xtream_service.h"
#include "data/parental_service.h"
#include "data/recommendations_service.h"
#include "key_map.h"
#include "log/console.h"
#include "log/guarded_task.h"
#include "window/app_window.h"

#include <QPointer>

namespace {
void log(const QString &line)
{
    consoleLine(QStringLiteral("[MOVIES] ") + line);
}
} // namespace

MovieDetailScreen::MovieDetailScreen(MovieServices services, VodStream movie, QString streamUrl, MovieTimings timings,
                                     QObject *parent)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Movies/MovieDetailScreen.qml")), parent),
      m_s(services),
      m_movie(std::move(movie)),
      m_url(std::move(streamUrl)),
      m_timings(timings),
      m_pipChannel(services.hostChannels)
{
    // The lifecycle service is optional. These string-based connections need onApplicationPaused
    // and onApplicationResumed to stay declared as slots.
    if (m_s.lifecycle) {
        connect(m_s.lifecycle, SIGNAL(paused()), this, SLOT(onApplicationPaused()));
        connect(m_s.lifecycle, SIGNAL(resumed()), this, SLOT(onApplicationResumed()));
    }
    QPointer<MovieDetailScreen> self(this);
    // The callback may run after the screen is gone or disposed; the QPointer and m_alive checks
    // stop it, and the equality check emits only real changes.
    m_pipChannel.onPiPChanged([self](bool on) {
        if (!self || !self->m_alive || on == self->m_pip)
            return;
        self->m_pip = on;
        emit self->pictureInPictureChanged();
    });
    // The playback is a child QObject, so it is deleted with the screen; its destructor disposes
    // it again harmlessly.
    m_playback = new MoviePlayback(m_s, m_movie, m_url, m_timings, this);
    connect(m_playback, &MoviePlayback::positionSecond, this, &MovieDetailScreen::onPositionSecond);
    // A seek shows the controls and restarts the countdown, so the new position stays visible for
    // a full interval.
    connect(m_playback, &MoviePlayback::seekShown, this, [this] {
        setControlsVisible(true);
        _startHideTimer();
    });
    connect(m_playback, &MoviePlayback::playbackStarted, this, &MovieDetailScreen::_startHideTimer);
    // No hiding under a held skip button (its fast seek would be cut short); the release restarts it.
    connect(m_playback, &MoviePlayback::skipHeldChanged, this, [this] {
        if (m_playback->skipHeld())
            m_hideTimer.stop();
        else
            _startHideTimer();
    });
    // Single shot: one timeout hides the controls, and each _startHideTimer restarts the whole
    // controlsHideMs countdown.
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(m_timings.controlsHideMs);
    connect(&m_hideTimer, &QTimer::timeout, this, &MovieDetailScreen::hideTimerFired);
    // The controls stay while the track panel is open: the control that opened it gets the focus back.
    connect(m_playback->tracks(), &TrackPanel::openChanged, this, [this] {
        if (m_playback->tracks()->isOpen())
            m_hideTimer.stop();
        else
            _startHideTimer();
    });

    // The history item is read only here, so the CONSTANT progress properties do not follow saves
    // made while this screen is open.
    m_historyItem = m_s.history.getItem(QString::number(m_movie.stream_id));
    log(QStringLiteral("details of %1 (%2)")
            .arg(m_movie.stream_id)
            .arg(hasProgress() ? resumeText() : QStringLiteral("Reproduzir")));
    // The load runs in the background; _loadInfo re-checks the screen itself after its await.
    launchGuarded(_loadInfo(), this);
}

MovieDetailScreen::~MovieDetailScreen()
{
    dispose();
}

void MovieDetailScreen::closing()
{
    dispose();
}

void MovieDetailScreen::dispose()
{
    // dispose runs from closing() and again from the destructor; the flag makes the second call a
    // no-op.
    if (!m_alive)
        return;
    if (m_s.lifecycle)
        disconnect(m_s.lifecycle, nullptr, this, nullptr);
    // Progress, banner and fast seek timers go, the progress is saved and the player disposed.
    m_playback->dispose();
    // From here on, every guarded callback, timer and coroutine resume returns early.
    m_alive = false;
    m_hideTimer.stop();
    // The window is put back to normal even when the screen closes in full screen.
    m_s.window.exitVideoFullscreen();
    m_s.window.requestOrientations(AppWindow::kAllOrientations);
}

// ------------------------------------------------------------------ details

QCoro::Task<> MovieDetailScreen::_loadInfo()
{
    QPointer<MovieDetailScreen> self(this);
    // The screen may be popped during the network wait; in that case the result is dropped.
    std::optional<VodInfo> info = co_await m_s.xtream.getVodInfo(m_movie.stream_id);
    if (!self || !m_alive)
        co_return;
    m_info = std::move(info);
    // Drops the cached badges so the next badges() call rebuilds them from the new details.
    m_badges.reset();
    // Loading ends even when info is nullopt (a failed load), and the playback gets the same
    // nullopt, which releases its wait for details.
    m_detailsLoading = false;
    m_playback->setDetails(m_info);
    emit detailsChanged();
}

QString MovieDetailScreen::posterUrl() const
{
    // Prefers the details image and falls back to the list icon when details are missing or carry
    // no image.
    return m_info && !m_info->movie_image.isEmpty() ? m_info->movie_image : m_movie.stream_icon;
}

QStringList MovieDetailScreen::badges() const
{
    // Read by several bindings per details change: made once per change.
    if (!m_badges)
        m_badges = makeBadges();
    return *m_badges;
}

QStringList MovieDetailScreen::makeBadges() const
{
    // Order: rating, genre, duration, release date, then NOVO. For example, with only rating 7.5
    // on a new movie, the result is ["⭐ 7.5", "NOVO"].
    QStringList out;
    if (m_info) {
        if (!m_info->rating.isEmpty())
            out << QStringLiteral("⭐ ") + m_info->rating;
        if (!m_info->genre.isEmpty())
            out << m_info->genre;
        if (!m_info->duration.isEmpty())
            out << QStringLiteral("🕐 ") + m_info->duration;
        if (!m_info->releasedate.isEmpty())
            out << m_info->releasedate;
    }
    // The NOVO badge needs only the list entry and the clock, so it can show before details
    // arrive.
    if (m_movie.isNew(m_s.clock))
        out << QStringLiteral("NOVO");
    return out;
}

QString MovieDetailScreen::resumeText() const
{
    return hasProgress() ? QStringLiteral("Continuar a ver — ") + m_historyItem->progressLabel() : QString();
}

QString MovieDetailScreen::watchedText() const
{
    return hasProgress() ? QStringLiteral("Visto até ") + m_historyItem->progressLabel() : QString();
}

// ------------------------------------------------------------------ player area and views

void MovieDetailScreen::playerAreaClicked()
{
    // The first click starts playback; only later clicks toggle the controls.
    if (!m_playback->started()) {
        m_playback->handlePlay();
        return;
    }
    setControlsVisible(!m_controlsVisible);
    if (m_controlsVisible)
        _startHideTimer();
}

void MovieDetailScreen::playerAreaDoubleClicked()
{
    // One double click both starts playback, if needed, and goes full screen.
    if (!m_playback->started())
        m_playback->handlePlay();
    _enterFullscreen();
}

void MovieDetailScreen::playerAreaActivated()
{
    // OK on a player that has not started both plays and enters full screen; once it has started,
    // OK acts like a click.
    if (!m_playback->started()) {
        m_playback->handlePlay();
        _enterFullscreen();
        return;
    }
    playerAreaClicked();
}

void MovieDetailScreen::fullscreenClicked()
{
    setControlsVisible(!m_controlsVisible);
    if (m_controlsVisible)
        _startHideTimer();
}

void MovieDetailScreen::_enterFullscreen()
{
    if (!m_alive)
        return;
    // The signals fire only on a real change, but the window calls, controls and timer run on
    // every call, so a repeat call re-asserts the full-screen state.
    if (!m_fullscreen) {
        m_fullscreen = true;
        log(QStringLiteral("full screen on"));
        emit fullscreenChanged();
        // overlayShown depends on m_fullscreen, so the overlay binding must re-read it.
        emit overlayChanged();
    }
    setControlsVisible(true);
    m_s.window.enterVideoFullscreen();
    m_s.window.requestOrientations(AppWindow::kLandscape);
    _startHideTimer();
}

void MovieDetailScreen::_exitFullscreen()
{
    if (m_fullscreen) {
        m_fullscreen = false;
        log(QStringLiteral("full screen off"));
        emit fullscreenChanged();
        emit overlayChanged();
    }
    setControlsVisible(true);
    m_s.window.exitVideoFullscreen();
    m_s.window.requestOrientations(AppWindow::kAllOrientations);
}

void MovieDetailScreen::handleBack()
{
    // Outside full screen, Back does nothing here.
    if (m_fullscreen)
        _exitFullscreen();
}

void MovieDetailScreen::leave()
{
    // Pops only when this screen is on top, so a late call after the screen was replaced or
    // covered pops nothing.
    if (ScreenNavigator *nav = navigator(); nav && nav->current() == this)
        nav->pop();
}

void MovieDetailScreen::setControlsVisible(bool visible)
{
    if (visible == m_controlsVisible)
        return;
    // Focus on a control that is about to hide (by the timer or by a click) goes to the full-screen
    // keyboard node or, inline, to the player area, where OK shows the controls again.
    if (!visible && m_controlsFocused)
        emit keyboardFocusRequested();
    m_controlsVisible = visible;
    emit controlsVisibleChanged();
}

void MovieDetailScreen::_startHideTimer()
{
    // While a skip is held the timer is not started at all; the skipHeldChanged handler starts it
    // on release.
    if (!m_playback->skipHeld())
        m_hideTimer.start();
}

void MovieDetailScreen::hideTimerFired()
{
    // Ignores a timeout that lands after dispose.
    if (!m_alive)
        return;
    setControlsVisible(false);
}

bool MovieDetailScreen::fullscreenKey(int key, int modifiers, bool autoRepeat)
{
    // Outside full screen the key is never consumed, so normal handling gets it.
    if (!m_fullscreen)
        return false;
    // The Tracks and PictureFormat keys are consumed even on auto-repeat, but they act only on the
    // first press, so holding them does not reopen the panel or keep cycling.
    if (KeyMap::action(key, Qt::KeyboardModifiers(modifiers)) == KeyMap::Action::Tracks) {
        if (!autoRepeat)
            m_playback->tracks()->show();
        return true;
    }
    if (KeyMap::action(key, Qt::KeyboardModifiers(modifiers)) == KeyMap::Action::PictureFormat) {
        if (!autoRepeat)
            m_playback->pictureFormat()->cycle();
        return true;
    }
    // When visible controls hold the focus, OK and the arrows belong to them (false is returned),
    // and any key counts as use and restarts the countdown.
    const bool onControls = m_controlsVisible && m_controlsFocused;
    const bool overlay = overlayShown();
    if (onControls)
        _startHideTimer();
    switch (KeyMap::action(key, Qt::KeyboardModifiers(modifiers))) {
    case KeyMap::Action::Activate:
        // OK on a focused control is left to that control; OK on the video toggles play and pause
        // and shows the controls.
        if (onControls)
            return false;
        if (!autoRepeat) {
            m_playback->togglePlay();
            setControlsVisible(true);
            _startHideTimer();
        }
        return true;
    case KeyMap::Action::Right:
    case KeyMap::Action::Left:
        if (onControls || overlay)
            return false;
        // The step size comes from m_dpad; fullscreenKeyUp resets it when the arrow is released.
        m_playback->_handleDpadSeek(KeyMap::action(key) == KeyMap::Action::Right ? 1 : -1);
        return true;
    case KeyMap::Action::Up:
        if (onControls || overlay)
            return false;
        // With the controls up, Up only keeps them up and does not open recommendations.
        if (m_controlsVisible) {
            _startHideTimer();
            return true;
        }
        log(QStringLiteral("recommendations opened by Up"));
        // The load starts first; overlayShown stays false until rows exist. Manual mode keeps
        // onPositionSecond from hiding the overlay after a seek back.
        launchGuarded(_ensureRecommendationsLoaded(), this);
        setOverlay(true, true);
        return true;
    case KeyMap::Action::Down:
        // Down closes the overlay only when it is shown and the controls are hidden; otherwise it
        // falls through to the code below.
        if (!onControls && overlay && !m_controlsVisible) {
            setOverlay(false, false);
            return true;
        }
        break;
    default:
        break;
    }
    // Any key not consumed above shows hidden controls, and false lets the view still handle the
    // key.
    if (!m_controlsVisible) {
        setControlsVisible(true);
        _startHideTimer();
    }
    return false;
}

void MovieDetailScreen::fullscreenKeyUp(int key)
{
    const KeyMap::Action action = KeyMap::action(key);
    // Releasing an arrow resets the D-pad stepper, so the next press starts from its first step.
    if (action == KeyMap::Action::Right || action == KeyMap::Action::Left)
        m_playback->_resetDpadSeek();
}

void MovieDetailScreen::_enterPiP()
{
    QPointer<MovieDetailScreen> self(this);
    // The screen is re-checked after the window call before touching any member; full screen then
    // makes the mini window show only the video.
    m_s.window.enterMiniPlayer();
    if (self && m_alive && !m_fullscreen)
        _enterFullscreen();
}

void MovieDetailScreen::onApplicationPaused()
{
    // In picture-in-picture the video keeps playing while the app is paused.
    if (m_alive && !m_pip)
        m_playback->player()->pause();
}

void MovieDetailScreen::onApplicationResumed()
{
    // Resume plays only a playback that had started, so a screen that was never played stays idle.
    if (m_alive && m_playback->started())
        m_playback->player()->play();
}

// ------------------------------------------------------------------ recommendations

void MovieDetailScreen::setOverlay(bool visible, bool manual)
{
    // A change of either flag alone still emits, including the manual flag when visibility is
    // unchanged.
    if (visible == m_overlayVisible && manual == m_overlayManual)
        return;
    const bool wasShown = overlayShown();
    m_overlayVisible = visible;
    m_overlayManual = manual;
    // Hidden recommendation tiles must not keep the focus: it goes back to the full-screen view.
    if (wasShown && !overlayShown() && !(m_controlsVisible && m_controlsFocused))
        emit keyboardFocusRequested();
    emit overlayChanged();
}

void MovieDetailScreen::closeOverlay()
{
    setOverlay(false, false);
}

void MovieDetailScreen::onPositionSecond(qint64 seconds)
{
    // Needs a known, trusted length; otherwise the ratio means nothing and the overlay is left
    // alone.
    const qint64 durationSeconds = m_playback->duration() / 1000;
    if (durationSeconds <= 0 || !m_playback->player()->lengthTrusted())
        return;
    // Hysteresis: the overlay shows at 95% and auto-hides only below 93%. For a 7200 s movie it
    // shows at 6840 s and hides after a seek below 6696 s; manually opened overlays stay.
    const double ratio = double(seconds) / double(durationSeconds);
    if (ratio >= kOverlayShowRatio && !m_overlayVisible) {
        log(QStringLiteral("recommendations shown at %1/%2 s").arg(seconds).arg(durationSeconds));
        launchGuarded(_ensureRecommendationsLoaded(), this);
        setOverlay(true, false);
    } else if (ratio < kOverlayHideRatio && m_overlayVisible && !m_overlayManual) {
        setOverlay(false, false);
    }
}

QCoro::Task<> MovieDetailScreen::_ensureRecommendationsLoaded()
{
    // The flag is set before the await, so Up and the position trigger never load twice; a failed
    // or empty load is not retried.
    if (m_recommendationsTried)
        co_return;
    m_recommendationsTried = true;
    QPointer<MovieDetailScreen> self(this);
    QList<VodStream> catalogue = co_await m_s.xtream.getMovies();
    if (!self || !m_alive)
        co_return;
    const ParentalConfig config = m_s.parental.loadConfig();
    // In kid mode, movies whose category is missing from the category list or is not allowed are
    // removed, since value() defaults to false.
    if (config.kidModeEnabled) {
        QHash<QString, bool> allowed;
        const QList<VodCategory> categories = co_await m_s.xtream.getVodCategories();
        if (!self || !m_alive)
            co_return;
        for (const VodCategory &c : categories)
            allowed.insert(c.category_id, config.isKidAllowed(c.category_id, c.category_name));
        catalogue.removeIf([&](const VodStream &m) { return !allowed.value(m.category_id, false); });
    }
    m_recommendations = m_s.recommendations.recommend(catalogue, m_movie);
    m_recommendationRows.clear();
    // Each QML row is a map with name, poster and streamId, in the same order as
    // m_recommendations, so a row index is valid for openRecommendation.
    for (const VodStream &m : m_recommendations)
        m_recommendationRows << QVariantMap{{QStringLiteral("name"), m.name}, {QStringLiteral("poster"), m.stream_icon},
                                            {QStringLiteral("streamId"), m.stream_id}};
    emit recommendationsChanged();
    // overlayShown depends on the list being non-empty, so the overlay may appear now.
    emit overlayChanged();
}

QVariantList MovieDetailScreen::recommendationRows() const
{
    return m_recommendationRows;
}

void MovieDetailScreen::openRecommendation(int index)
{
    // An index out of range is ignored.
    if (index >= 0 && index < m_recommendations.size())
        _openRecommendation(m_recommendations.at(index));
}

void MovieDetailScreen::_openRecommendation(const VodStream &movie)
{
    ScreenNavigator *nav = navigator();
    if (!nav || !m_alive)
        return;
    const QString url = StreamAddress::movie(m_s.xtream.credentials(), movie);
    log(QStringLiteral("recommendation %1 replaces %2").arg(movie.stream_id).arg(m_movie.stream_id));
    // A new screen for the chosen movie takes this one's place on the navigator, sharing the
    // services and timings.
    nav->replace(std::make_unique<MovieDetailScreen>(m_s, movie, url, m_timings));
}
