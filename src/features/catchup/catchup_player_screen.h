#pragma once

#include "catchup_guide.h"
#include "catchup_services.h"
#include "live_player_engine_proxy.h"
#include "screen_navigator.h"
#include "picture_format_control.h"
#include "track_panel.h"

#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One past programme from the provider's archive, full screen: the engine in live mode with its
// reopens, pause, 10-second steps, the position slider, and controls that hide by themselves.
class CatchupPlayerScreen : public ScreenModel
{
    Q_OBJECT
    // The view is the QML type of the screen's own name.
    QML_NAMED_ELEMENT(CatchupPlayerScreenModel)
    QML_UNCREATABLE("opened by the catch-up screen")
    Q_PROPERTY(LivePlayerEngineProxy *proxy READ proxy CONSTANT)
    Q_PROPERTY(TrackPanel *tracks READ tracks CONSTANT)
    Q_PROPERTY(PictureFormatControl *pictureFormat READ pictureFormat CONSTANT)
    Q_PROPERTY(QString channelName READ channelName CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString timeRange READ timeRange CONSTANT)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY controlsVisibleChanged)
    Q_PROPERTY(bool buffering READ buffering NOTIFY bufferingChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY positionChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY positionChanged)
    Q_PROPERTY(double sliderValue READ sliderValue NOTIFY positionChanged)

public:
    CatchupPlayerScreen(CatchupServices services, CatchupRequest request, CatchupTimings timings = {},
                        QObject *parent = nullptr);
    ~CatchupPlayerScreen() override;

    // "05:07" below an hour, "1:05:07" from an hour on.
    static QString timeText(qint64 ms);

    LivePlayerEngineProxy *proxy() const { return m_proxy; }
    TrackPanel *tracks() const { return m_tracks; }
    PictureFormatControl *pictureFormat() const { return m_pictureFormat; }
    QString address() const { return m_request.address; }
    QString channelName() const { return m_request.channelName; }
    QString title() const { return m_request.title; }
    QString timeRange() const { return m_request.timeRange; }
    bool controlsVisible() const { return m_controlsVisible; }
    bool buffering() const { return m_buffering; }
    bool playing() const { return m_playing; }
    qint64 positionMs() const { return m_positionMs; }
    qint64 durationMs() const { return m_durationMs; }
    QString positionText() const { return timeText(m_positionMs); }
    QString durationText() const { return timeText(m_durationMs); }
    double sliderValue() const;

    // A key-down; true when consumed. Every key shows the controls and restarts their hide timer.
    Q_INVOKABLE bool key(int key, int modifiers = 0);
    Q_INVOKABLE void clicked();
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void step(int direction);
    Q_INVOKABLE void sliderMoved(double value);
    // The slider or a step button is held down by the pointer: the controls stay until it is let go.
    Q_INVOKABLE void setPointerHeld(bool held);
    bool pointerHeld() const { return m_pointerHeld; }
    bool hideTimerRunning() const { return m_hideTimer.isActive(); }
    // Where the last step or slider seek was sent, until the player reports a position near it.
    std::optional<qint64> pendingTargetMs() const { return m_pendingTargetMs; }
    Q_INVOKABLE void close();

public slots:
    void onApplicationPaused();
    void onApplicationResumed();

signals:
    void controlsVisibleChanged();
    void bufferingChanged();
    void playingChanged();
    void positionChanged();

protected:
    void opened() override;
    void closing() override;

private:
    // A reported position this close to the pending target counts as arrived.
    static constexpr qint64 kSeekArrivedMs = 2000;

    void pollPosition();
    void seekTo(qint64 targetMs);
    void showControls();
    void setControlsVisible(bool visible);

    CatchupServices m_s;
    CatchupRequest m_request;
    CatchupTimings m_timings;
    bool m_open = false;
    bool m_keepingAwake = false;
    LivePlayerEngineProxy *m_proxy;
    TrackPanel *m_tracks = nullptr;
    PictureFormatControl *m_pictureFormat = nullptr;
    bool m_controlsVisible = true;
    bool m_buffering = true;
    bool m_playing = false;
    qint64 m_positionMs = 0;
    qint64 m_durationMs = 0;
    std::optional<qint64> m_pendingTargetMs;
    bool m_pointerHeld = false;
    QTimer m_hideTimer;
    QTimer m_positionTimer;
};
