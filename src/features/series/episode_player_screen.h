/*
 * Holds the state of one full-screen episode for a QML view. It exposes read-only properties over
 * the episode arguments, the player, the track panel and the picture-format control, plus flags
 * the view watches through change signals. Key presses, clicks, swipes and button actions arrive
 * through invokable methods. The player's position and duration arrive through onPosition and
 * onDuration as whole seconds. Four timers work side by side: hiding the controls, saving
 * progress, the next-episode timer and the countdown. Several change signals each cover more than
 * one property, so one emit refreshes every property tied to it.
 */
#pragma once

#include "data/watch_history_service.h"
#include "live/pip_channel.h"
#include "playback_steps.h"
#include "screen_navigator.h"
#include "series_episodes.h"
#include "series_services.h"
#include "picture_format_control.h"
#include "track_panel.h"
#include "vod_player.h"

#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One episode of a series, full screen: resume offer, progress saving, the next-episode button, the
// end screen with its countdown, and the overlay of the season's episodes. Moving to another episode
// replaces this screen on the navigator, so Back always returns to whoever opened the first one.
class EpisodePlayerScreen : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the series screens")
    Q_PROPERTY(VodPlayer *player READ player CONSTANT)
    Q_PROPERTY(TrackPanel *tracks READ tracks CONSTANT)
    Q_PROPERTY(PictureFormatControl *pictureFormat READ pictureFormat CONSTANT)
    Q_PROPERTY(QString seriesName READ seriesName CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(bool error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool buffering READ buffering NOTIFY bufferingChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY controlsVisibleChanged)
    Q_PROPERTY(qint64 positionSeconds READ positionSeconds NOTIFY positionChanged)
    Q_PROPERTY(qint64 durationSeconds READ durationSeconds NOTIFY durationChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY positionChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY durationChanged)
    Q_PROPERTY(double fraction READ fraction NOTIFY positionChanged)
    Q_PROPERTY(bool hasNext READ hasNext CONSTANT)
    Q_PROPERTY(bool ended READ ended NOTIFY endStateChanged)
    Q_PROPERTY(bool nextButtonVisible READ nextButtonVisible NOTIFY endStateChanged)
    Q_PROPERTY(bool endScreenVisible READ endScreenVisible NOTIFY endStateChanged)
    Q_PROPERTY(QString nextTitle READ nextTitle CONSTANT)
    Q_PROPERTY(QString nextLabel READ nextLabel CONSTANT)
    Q_PROPERTY(int countdown READ countdown NOTIFY countdownChanged)
    Q_PROPERTY(QString countdownText READ countdownText NOTIFY countdownChanged)
    Q_PROPERTY(bool overlayVisible READ overlayVisible NOTIFY overlayVisibleChanged)
    Q_PROPERTY(QVariantList seasonEpisodes READ seasonEpisodes CONSTANT)
    Q_PROPERTY(int currentTile READ currentTile CONSTANT)
    Q_PROPERTY(QString seasonTitle READ seasonTitle CONSTANT)
    Q_PROPERTY(QString seasonCount READ seasonCount CONSTANT)
    Q_PROPERTY(bool resumeVisible READ resumeVisible NOTIFY resumeChanged)
    Q_PROPERTY(QString resumeText READ resumeText NOTIFY resumeChanged)
    Q_PROPERTY(QString resumeContinueText READ resumeContinueText NOTIFY resumeChanged)
    Q_PROPERTY(bool pictureInPicture READ pictureInPicture NOTIFY pictureInPictureChanged)

public:
    // Thresholds given as fractions of the episode's length, both between 0 and 1. For a 2400 s
    // episode, 0.95 falls at second 2280 and 0.99 at second 2376, so the first is always reached
    // before the second.
    static constexpr double kNextButtonAt = 0.95;
    static constexpr double kEndAt = 0.99;
    static constexpr double kSwipeSpeed = 250.0; // pixels per second

    // Services and arguments are taken by value; args() returns the stored copy for the lifetime
    // of the screen.
    EpisodePlayerScreen(SeriesServices services, EpisodePlayerArgs args, QObject *parent = nullptr);
    ~EpisodePlayerScreen() override;

    VodPlayer *player() const { return m_player; }
    TrackPanel *tracks() const { return m_tracks; }
    PictureFormatControl *pictureFormat() const { return m_pictureFormat; }
    const EpisodePlayerArgs &args() const { return m_args; }
    QString seriesName() const { return m_args.seriesName; }
    QString label() const { return m_args.label; }
    bool error() const { return m_error; }
    bool buffering() const { return m_buffering; }
    bool playing() const { return m_playing; }
    bool controlsVisible() const { return m_controlsVisible; }
    qint64 positionSeconds() const { return m_position; }
    qint64 durationSeconds() const { return m_duration; }
    QString positionText() const { return PlaybackSteps::timeText(m_position); }
    QString durationText() const { return PlaybackSteps::timeText(m_duration); }
    double fraction() const;
    // hasNext, nextTitle, nextLabel, seasonEpisodes and currentTile are CONSTANT properties, so
    // the view reads them once. They must not change while this screen lives, which fits moving to
    // another episode by replacing the screen.
    bool hasNext() const;
    bool ended() const { return m_ended; }
    // The button and the end screen exclude each other: the button needs !m_ended and the end
    // screen needs m_ended, and both need a next episode. With no next episode, neither shows even
    // after the end.
    bool nextButtonVisible() const { return m_nextShown && hasNext() && !m_ended; }
    bool endScreenVisible() const { return m_ended && hasNext(); }
    QString nextTitle() const;
    QString nextLabel() const;
    int countdown() const { return m_countdown; }
    QString countdownText() const;
    bool overlayVisible() const { return m_overlay; }
    QVariantList seasonEpisodes() const { return m_seasonTiles; }
    int currentTile() const { return m_currentTile; }
    // Built on each read by prefixing the episode's season, e.g. season 2 reads "Temporada 2".
    // seasonCount counts the loaded season list, so 10 episodes read "10 eps".
    QString seasonTitle() const { return QStringLiteral("Temporada ") + m_args.episode.season; }
    QString seasonCount() const { return QString::number(m_season.size()) + QStringLiteral(" eps"); }
    // The resume offer is visible exactly while m_resume holds a history entry. resumeChanged
    // covers resumeVisible, resumeText and resumeContinueText together, so one emit refreshes all
    // three.
    bool resumeVisible() const { return m_resume.has_value(); }
    QString resumeText() const;
    QString resumeContinueText() const;
    bool pictureInPicture() const { return m_pip; }
    // Reports only whether m_nextTimer is active; m_countdownTimer is not consulted here.
    bool countdownRunning() const { return m_nextTimer.isActive(); }

    // Keys reach the screen's focus point; true when the screen used the key.
    Q_INVOKABLE bool key(int key, bool release, bool autoRepeat, bool focusOnScreen);
    // The view reports whether one of the controls has the keyboard focus, however it got there.
    Q_INVOKABLE void setControlsFocused(bool focused) { m_controlsFocused = focused; }
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void stepBack();
    Q_INVOKABLE void stepForward();
    Q_INVOKABLE void seekToFraction(double f);
    Q_INVOKABLE void nextClicked();
    Q_INVOKABLE void countdownClicked();
    Q_INVOKABLE void cancelEnd();
    Q_INVOKABLE void chooseEpisode(int tile);
    Q_INVOKABLE void closeOverlay();
    Q_INVOKABLE void clicked();
    Q_INVOKABLE void doubleClicked();
    Q_INVOKABLE void swiped(double velocityY);
    Q_INVOKABLE void closeScreen();
    Q_INVOKABLE void enterMiniPlayer();
    Q_INVOKABLE void resumeFromStart();
    Q_INVOKABLE void resumeContinue();
    Q_INVOKABLE void retry();

    // What the player reports, in whole seconds.
    void onPosition(qint64 seconds);
    void onDuration(qint64 seconds);
    void saveProgress();

public slots:
    void onApplicationPaused();
    void onApplicationResumed();

signals:
    void errorChanged();
    void bufferingChanged();
    void playingChanged();
    void controlsVisibleChanged();
    // One emit refreshes positionSeconds, positionText and fraction together.
    void positionChanged();
    // Covers durationSeconds and durationText together.
    void durationChanged();
    // The single notifier for ended, nextButtonVisible and endScreenVisible, so it has to be
    // emitted whenever m_ended or m_nextShown changes. Otherwise the button or end screen in the
    // view goes stale.
    void endStateChanged();
    // Covers both countdown and countdownText.
    void countdownChanged();
    void overlayVisibleChanged();
    void resumeChanged();
    void pictureInPictureChanged();
    // The keyboard focus goes back to the screen's own focus point.
    void focusRequested();

protected:
    void opened() override;
    void closing() override;

private:
    void setControls(bool on);
    void setOverlay(bool on);
    void restartHide();
    void onHide();
    void seekBy(int direction);
    void seekTo(qint64 seconds);
    void applyEndRules();
    void playNextEpisode();
    void replaceWith(int index);
    void stopCountdown();
    void log(const QString &line) const;

    SeriesServices m_s;
    EpisodePlayerArgs m_args;
    VodPlayer *m_player;
    TrackPanel *m_tracks = nullptr;
    PictureFormatControl *m_pictureFormat = nullptr;
    PipChannel m_pipChannel;
    QList<Episode> m_season;
    QVariantList m_seasonTiles;
    // Starts at -1, which matches no index of m_seasonTiles.
    int m_currentTile = -1;
    QTimer m_hideTimer;
    QTimer m_saveTimer;
    QTimer m_nextTimer;
    QTimer m_countdownTimer;
    bool m_error = false;
    // The screen opens already reporting buffering, with the controls shown and playback not yet
    // marked as playing.
    bool m_buffering = true;
    bool m_playing = false;
    bool m_controlsVisible = true;
    bool m_overlay = false;
    bool m_ended = false;
    bool m_nextShown = false;
    bool m_pip = false;
    bool m_open = false;
    bool m_leaving = false;
    bool m_awake = false;
    bool m_streamEnded = false;
    bool m_controlsFocused = false;
    qint64 m_position = 0;
    qint64 m_duration = 0;
    qint64 m_storedDuration = 0; // the history entry's length when the episode opened
    // Starts at the countdown's first value and is read through countdown and countdownText.
    int m_countdown = EpisodePlayerTimings::kCountdownStart;
    PlaybackSteps::Acceleration m_seek;
    std::optional<WatchHistoryItem> m_resume;
};
