#pragma once

#include "player_context.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <optional>

class MpvClient;
#include "mpv_video_controller.h"

// One libmpv player and its video output. Opens one stream at a time, watches it for stalls, errors
// and early ends, reopens a live stream a limited number of times, and reports everything through
// onEvent as small maps ("type" "state" / "playing" / "error" / "offline" / "ended"). Never throws.
class DesktopPlayerBackend : public QObject
{
    Q_OBJECT

public:
    using EventHandler = std::function<void(const QVariantMap &)>;

    static constexpr const char *kUserAgent = "Velkaran v1";

    DesktopPlayerBackend(PlayerContext &context, EventHandler onEvent, QObject *parent = nullptr);
    ~DesktopPlayerBackend() override;

    void open(const QString &url, int maxRetries, bool vod);
    void play();
    void pause();
    void seek(qint64 positionMs);
    void setSpeed(double speed);
    void setVolume(double gain);
    void stop();
    void dispose();

    qint64 positionMs() const;
    qint64 durationMs() const;
    MpvVideoController *videoController() const { return m_videoController; }

    bool isDisposed() const { return m_disposed; }
    double gain() const { return m_gain; }
    // The player's own values, read back from libmpv.
    double playerVolume() const;
    double playerSpeed() const;
    QVariant playerProperty(const QString &name) const;

private:
    void start();
    void load(quint64 generation);
    void onRenderTargetChanged();
    void recover(const QString &code, const QString &message);
    void becomeReady();
    void reportState(const QString &state);
    void armWatchdog(std::chrono::milliseconds duration);
    void applyVolume();
    void log(const QString &line) const;
    void send(const QVariantMap &event);

    // The five notifications.
    void onPlaying(bool playing);
    void onBuffering(bool buffering);
    void onVideoWidth(qint64 width);
    void onCompleted();
    void onError(const QString &error);

    // Raw libmpv state the notifications are derived from.
    void onPropertyChanged(const QString &name, const QVariant &value);
    void onStartFile(qint64 entryId);
    void onPlaybackRestart();
    void onFrameShown();
    void onEndFile(qint64 entryId, int reason, int error);
    void onCommandReply(quint64 replyId, int error, qint64 entryId);
    void updatePlaying();
    void updateBuffering();
    bool playerBuffering() const { return m_bufferingNow; }
    bool playerPlaying() const { return m_playingNow; }

    PlayerContext &m_context;
    EventHandler m_onEvent;
    MpvClient *m_player = nullptr;
    QPointer<MpvVideoController> m_videoController;
    QList<QMetaObject::Connection> m_subscriptions;
    QMetaObject::Connection m_levelSubscription;
    QMetaObject::Connection m_mutedSubscription;

    std::optional<QString> m_url;
    QMap<QString, QString> m_headers;
    bool m_vod = false;
    int m_maxAttempts = 3;
    int m_attempt = 0;
    bool m_hasPlayed = false;
    bool m_lastPlaying = false;
    std::optional<QString> m_lastState;
    quint64 m_generation = 0;
    QTimer m_watchdog;
    quint64 m_watchdogGeneration = 0;
    std::chrono::milliseconds m_watchdogDuration{0};
    QTimer m_retryTimer;
    QTimer m_surfaceWait;
    quint64 m_pendingLoad = 0; // generation whose loadfile waits for the surface
    bool m_disposed = false;
    double m_gain = 1.0;

    // Derived player state.
    bool m_paused = true;
    bool m_idle = true;
    bool m_pausedForCache = false;
    bool m_loading = false;       // from a start until libmpv's first playback-restart of that file
    qint64 m_currentEntry = -1;   // playlist entry of the current start; -1 until its start-file arrives
    bool m_endHandled = false;
    qint64 m_videoWidth = 0;
    bool m_playingNow = false;
    bool m_bufferingNow = false;
};
