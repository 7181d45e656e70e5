/*
 * Declares the movie detail screen model exposed to QML. Detail properties change together on
 * detailsChanged, while the history-derived properties are fixed at construction. Full-screen,
 * controls and overlay state each have their own change signals. QML calls the invokables for
 * clicks and keys, and play and seek work goes to the MoviePlayback the screen owns. The
 * underscore-prefixed methods are the internal steps that the invokables wrap.
 */
#pragma once

#include "movie_playback.h"
#include "movies_services.h"

#include "api/records.h"
#include "data/watch_history_service.h"
#include "live/pip_channel.h"
#include "screen_navigator.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One movie: its details, the play block built from the watch history, and its player inline or in
// full screen, with the controls that hide by themselves, the full-screen keys and the
// recommendations overlay near the end. Pushed on the navigator by whoever opens a movie.
class MovieDetailScreen : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened with a movie through MovieScreens")
    Q_PROPERTY(MoviePlayback *playback READ playback CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString posterUrl READ posterUrl NOTIFY detailsChanged)
    Q_PROPERTY(bool detailsLoading READ detailsLoading NOTIFY detailsChanged)
    Q_PROPERTY(QStringList badges READ badges NOTIFY detailsChanged)
    Q_PROPERTY(QString plot READ plot NOTIFY detailsChanged)
    Q_PROPERTY(QString cast READ cast NOTIFY detailsChanged)
    Q_PROPERTY(QString director READ director NOTIFY detailsChanged)
    Q_PROPERTY(bool hasProgress READ hasProgress CONSTANT)
    Q_PROPERTY(QString resumeText READ resumeText CONSTANT)
    Q_PROPERTY(QString watchedText READ watchedText CONSTANT)
    Q_PROPERTY(double progress READ progress CONSTANT)
    Q_PROPERTY(bool fullscreen READ fullscreen NOTIFY fullscreenChanged)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY controlsVisibleChanged)
    Q_PROPERTY(bool pictureInPicture READ pictureInPicture NOTIFY pictureInPictureChanged)
    Q_PROPERTY(bool overlayVisible READ overlayShown NOTIFY overlayChanged)
    Q_PROPERTY(QVariantList recommendations READ recommendationRows NOTIFY recommendationsChanged)

public:
    // The overlay shows at 95% of the length and auto-hides below 93%; the gap keeps position
    // jitter around one ratio from flapping it.
    static constexpr double kOverlayShowRatio = 0.95;
    static constexpr double kOverlayHideRatio = 0.93;

    // The stream URL is built by the caller; the playback opens it as given.
    MovieDetailScreen(MovieServices services, VodStream movie, QString streamUrl, MovieTimings timings = {},
                      QObject *parent = nullptr);
    ~MovieDetailScreen() override;

    MoviePlayback *playback() const { return m_playback; }
    const VodStream &movie() const { return m_movie; }
    const QString &streamUrl() const { return m_url; }
    QString title() const { return m_movie.name; }
    QString posterUrl() const;
    bool detailsLoading() const { return m_detailsLoading; }
    const std::optional<VodInfo> &details() const { return m_info; }
    QStringList badges() const;
    QString plot() const { return m_info ? m_info->plot : QString(); }
    QString cast() const { return m_info ? m_info->cast : QString(); }
    QString director() const { return m_info ? m_info->director : QString(); }
    // False when the movie has no history entry at all.
    bool hasProgress() const { return m_historyItem && m_historyItem->hasProgress(); }
    QString resumeText() const;
    QString watchedText() const;
    double progress() const { return hasProgress() ? m_historyItem->progress() : 0; }
    bool fullscreen() const { return m_fullscreen; }
    bool controlsVisible() const { return m_controlsVisible; }
    bool pictureInPicture() const { return m_pip; }
    // Only in full-screen view, and only with something to show.
    bool overlayShown() const { return m_overlayVisible && m_fullscreen && !m_recommendations.isEmpty(); }
    // The raw flag, which may be true while overlayShown is false (inline, or no rows yet).
    bool overlayVisible() const { return m_overlayVisible; }
    // True when Up opened the overlay; position-driven hiding then leaves it alone.
    bool overlayManual() const { return m_overlayManual; }
    const QList<VodStream> &recommendations() const { return m_recommendations; }
    QVariantList recommendationRows() const;
    // True after closing() or the destructor has run.
    bool isDisposed() const { return !m_alive; }
    bool hideTimerRunning() const { return m_hideTimer.isActive(); }

    QCoro::Task<> _loadInfo();
    QCoro::Task<> _ensureRecommendationsLoaded();
    void _enterFullscreen();
    void _exitFullscreen();
    void _startHideTimer();
    void _enterPiP();
    void _openRecommendation(const VodStream &movie);

    // In full screen the screen refuses to pop, and Back leaves full screen first.
    bool canPop() const override { return !m_fullscreen; }
    void handleBack() override;

    // A key-down or key-repeat on the full-screen keyboard node; true when consumed.
    Q_INVOKABLE bool fullscreenKey(int key, int modifiers, bool autoRepeat);
    Q_INVOKABLE void fullscreenKeyUp(int key);
    // The view reports whether one of the full-screen controls has the keyboard focus.
    // Moving the focus along the visible controls is using them: they stay while the user walks them.
    Q_INVOKABLE void setControlsFocused(bool focused)
    {
        // The flag is kept even while the controls are hidden; setControlsVisible and setOverlay
        // read it to decide whether focus must move.
        m_controlsFocused = focused;
        if (focused && m_controlsVisible)
            _startHideTimer();
    }
    Q_INVOKABLE void playerAreaClicked();
    Q_INVOKABLE void playerAreaDoubleClicked();
    Q_INVOKABLE void playerAreaActivated();
    // Resumes from the stored point when history has progress, with a banner.
    Q_INVOKABLE void playClicked() { m_playback->handlePlay(); }
    Q_INVOKABLE void playFromStartClicked() { m_playback->playFromStart(); }
    Q_INVOKABLE void enterFullscreen() { _enterFullscreen(); }
    Q_INVOKABLE void exitFullscreen() { _exitFullscreen(); }
    Q_INVOKABLE void fullscreenClicked();
    Q_INVOKABLE void enterPiP() { _enterPiP(); }
    Q_INVOKABLE void closeOverlay();
    Q_INVOKABLE void openRecommendation(int index);
    // Any use of a control restarts the countdown, unless a skip is held.
    Q_INVOKABLE void controlsUsed() { _startHideTimer(); }
    Q_INVOKABLE void leave();

public slots:
    void onApplicationPaused();
    void onApplicationResumed();

signals:
    void detailsChanged();
    void fullscreenChanged();
    void controlsVisibleChanged();
    void pictureInPictureChanged();
    void overlayChanged();
    void recommendationsChanged();
    // The full-screen keyboard node takes the focus back from the controls.
    void keyboardFocusRequested();

protected:
    void closing() override;

private:
    QStringList makeBadges() const;
    void setControlsVisible(bool visible);
    void setOverlay(bool visible, bool manual);
    void onPositionSecond(qint64 seconds);
    void hideTimerFired();
    void dispose();

    // Services are held by value and passed on to playback and to replacement screens.
    MovieServices m_s;
    VodStream m_movie;
    QString m_url;
    MovieTimings m_timings;
    PipChannel m_pipChannel;
    MoviePlayback *m_playback;
    // Read once at construction; see the CONSTANT properties.
    std::optional<WatchHistoryItem> m_historyItem;
    std::optional<VodInfo> m_info;
    // Starts true and becomes false after the first load attempt, whatever its result.
    bool m_detailsLoading = true;
    bool m_alive = true;
    bool m_fullscreen = false;
    // Controls start visible; the hide timer starts when playback starts.
    bool m_controlsVisible = true;
    bool m_controlsFocused = false;
    bool m_pip = false;
    bool m_overlayVisible = false;
    bool m_overlayManual = false;
    // Set on the first load attempt; it is never reset.
    bool m_recommendationsTried = false;
    QList<VodStream> m_recommendations;
    QVariantList m_recommendationRows; // the view's rows of m_recommendations
    // The cache for badges(), cleared in _loadInfo; it is mutable so the const getter can fill it.
    mutable std::optional<QStringList> m_badges;
    QTimer m_hideTimer;
};
