#pragma once

#include "live/pip_channel.h"
#include "playback_steps.h"
#include "screen_navigator.h"
#include "picture_format_control.h"
#include "track_panel.h"
#include "vod_player.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppWindow;
class HostChannels;
struct PlayerContext;

// What the opening screen gives the full-screen player.
struct PlayerScreenArgs
{
    QString address;
    QString title;
    QString subtitle;
    std::optional<qint64> startSeconds;
};

struct PlayerScreenServices
{
    PlayerContext &player;
    AppWindow &window;
    HostChannels &hostChannels;
    // Optional: an object with the signals paused() and resumed() (the application lifecycle).
    QObject *lifecycle = nullptr;
};

struct PlayerScreenTimings
{
    static constexpr int kControlsHideMs = 4000;
    static constexpr int kPollMs = 100;
    static constexpr int kDurationWaitMs = 9000;
    static constexpr int kSecondSeekDelayMs = 500;
    int controlsHideMs = kControlsHideMs;
    int pollMs = kPollMs;
    int durationWaitMs = kDurationWaitMs;
    int secondSeekDelayMs = kSecondSeekDelayMs;
};

// The full-screen player: one address from start to finish, live or on-demand controls decided by
// the stream's duration, the overlay that hides by itself, accelerated key seeks, the resume wait,
// picture-in-picture and the mini player.
class PlayerScreen : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened with an address through openPlayerScreen")
    Q_PROPERTY(VodPlayer *player READ player CONSTANT)
    Q_PROPERTY(TrackPanel *tracks READ tracks CONSTANT)
    Q_PROPERTY(PictureFormatControl *pictureFormat READ pictureFormat CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY controlsVisibleChanged)
    Q_PROPERTY(bool buffering READ buffering NOTIFY bufferingChanged)
    Q_PROPERTY(bool error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool pictureInPicture READ pictureInPicture NOTIFY pictureInPictureChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(bool live READ isLive NOTIFY durationChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY positionChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY durationChanged)
    Q_PROPERTY(double fraction READ fraction NOTIFY positionChanged)

public:
    PlayerScreen(PlayerScreenServices services, PlayerScreenArgs args, PlayerScreenTimings timings = {},
                 QObject *parent = nullptr);
    ~PlayerScreen() override;

    VodPlayer *player() const { return m_player; }
    TrackPanel *tracks() const { return m_tracks; }
    PictureFormatControl *pictureFormat() const { return m_pictureFormat; }
    QString title() const { return m_args.title; }
    QString subtitle() const { return m_args.subtitle; }
    bool controlsVisible() const { return m_controlsVisible; }
    // What is left of the controls' hide timer (-1: not running).
    int hideRemainingMs() const { return m_hideTimer.isActive() ? m_hideTimer.remainingTime() : -1; }
    bool buffering() const { return m_buffering; }
    bool error() const { return m_error; }
    bool pictureInPicture() const { return m_pip; }
    bool muted() const { return m_muted; }
    bool playing() const { return m_playing; }
    // A stream whose duration is zero is live.
    bool isLive() const { return m_durationMs == 0; }
    qint64 position() const { return m_positionMs; }
    qint64 duration() const { return m_durationMs; }
    QString positionText() const { return PlaybackSteps::timeText(m_positionMs / 1000); }
    QString durationText() const { return PlaybackSteps::timeText(m_durationMs / 1000); }
    double fraction() const;
    int seekCount() const { return m_seek.count(); }

    void _seekAccelerated(int direction);

    // A key-down or repeat on the screen's own focus point: true when consumed.
    Q_INVOKABLE bool key(int key, int modifiers, bool autoRepeat);
    Q_INVOKABLE void keyUp(int key);
    // The view reports whether a control other than the screen's focus point has the focus.
    Q_INVOKABLE void setControlsFocused(bool focused) { m_controlsFocused = focused; }
    Q_INVOKABLE void clicked();
    Q_INVOKABLE void doubleClicked();
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void skip(int direction);
    Q_INVOKABLE void seekToFraction(double fraction);
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void enterPiP();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void close();

public slots:
    void onApplicationPaused();
    void onApplicationResumed();

signals:
    void controlsVisibleChanged();
    void bufferingChanged();
    void errorChanged();
    void pictureInPictureChanged();
    void mutedChanged();
    void playingChanged();
    void positionChanged();
    void durationChanged();
    void keyboardFocusRequested();

protected:
    void closing() override;

private:
    void showControls();
    void startHideTimer();
    void dispose();

    PlayerScreenServices m_s;
    PlayerScreenArgs m_args;
    PlayerScreenTimings m_timings;
    PipChannel m_pipChannel;
    VodPlayer *m_player;
    TrackPanel *m_tracks;
    PictureFormatControl *m_pictureFormat;
    bool m_alive = true;
    bool m_controlsVisible = true;
    bool m_controlsFocused = false;
    bool m_buffering = true;
    bool m_error = false;
    bool m_pip = false;
    bool m_muted = false;
    bool m_playing = false;
    qint64 m_positionMs = 0;
    qint64 m_durationMs = 0;
    PlaybackSteps::Acceleration m_seek;
    QTimer m_hideTimer;
};

// Pushes a full-screen player for `args` on the navigator.
void openPlayerScreen(ScreenNavigator &navigator, PlayerScreenServices services, PlayerScreenArgs args);
