#pragma once

#include "mpv_video_controller.h"
#include "player_context.h"
#include "player_state_machine.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <optional>

class MpvClient;

// One libmpv player and its video output: the adapter between libmpv and the PlayerStateMachine,
// which decides everything about a start, its stalls, errors, early ends and reopens. Events reach
// onEvent as small maps ("type" "state" / "playing" / "error" / "offline" / "ended"). Nothing here
// waits for libmpv: properties are observed and their last values kept, commands and property writes
// go out asynchronously. Never throws.
class DesktopPlayerBackend : public QObject
{
    Q_OBJECT

public:
    using EventHandler = std::function<void(const QVariantMap &)>;

    static constexpr const char *kUserAgent = PlayerStateMachine::kUserAgent;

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

    // The last values libmpv reported.
    qint64 positionMs() const;
    qint64 durationMs() const;
    MpvVideoController *videoController() const { return m_videoController; }

    bool isDisposed() const { return m_disposed; }
    double gain() const { return m_gain; }
    // Read back from libmpv while the caller waits (for the core's start too): for checks, never on a
    // path the interface runs.
    double playerVolume() const;
    double playerSpeed() const;
    QVariant playerProperty(const QString &name) const;

private:
    struct PendingOpen
    {
        QString url;
        int maxRetries = 0;
        bool vod = false;
    };

    void onCoreStarted();
    void onCoreFailed(const QString &why);
    void reportNoPlayer();
    void feed(const PlayerStateMachine::Event &event);
    void carryOut(const PlayerStateMachine::Command &command);
    void onPropertyChanged(const QString &name, const QVariant &value);
    QTimer &timer(PlayerStateMachine::Timer which);
    void applyVolume();
    void applyLanguagePreferences();
    void log(const QString &line) const;

    PlayerContext &m_context;
    EventHandler m_onEvent;
    MpvClient *m_player = nullptr;
    QPointer<MpvVideoController> m_videoController;
    PlayerStateMachine m_machine;
    QTimer m_watchdog;
    QTimer m_reopen;
    QTimer m_surfaceWait;
    QList<QMetaObject::Connection> m_subscriptions;
    QMetaObject::Connection m_levelSubscription;
    QMetaObject::Connection m_mutedSubscription;
    bool m_disposed = false;
    double m_gain = 1.0;
    // The last open asked for while the core was still starting.
    std::optional<PendingOpen> m_pendingOpen;

    // Last observed values.
    double m_position = 0; // seconds
    double m_duration = 0; // seconds
    bool m_hasAudio = false;
};
