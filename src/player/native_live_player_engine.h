#pragma once

#include "live_player_state.h"
#include "player_context.h"

#include <QLoggingCategory>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QVariantMap>

#include <optional>

#include "desktop_player_backend.h"
class MpvVideoController;

Q_DECLARE_LOGGING_CATEGORY(lcIptvNative)

// Every stream the client plays goes through one of these. It owns one DesktopPlayerBackend (made on
// first need), turns the backend's events into LivePlayerState snapshots and seven channels. The
// channels are the signals named *Stream; once the engine is disposed they deliver nothing.
class NativeLivePlayerEngine : public QObject
{
    Q_OBJECT
    Q_PROPERTY(LivePlayerState state READ state NOTIFY stateStream)
    Q_PROPERTY(MpvVideoController *desktopVideoController READ desktopVideoController NOTIFY disposedChanged)
    QML_ELEMENT
    QML_UNCREATABLE("made by the player objects")

public:
    explicit NativeLivePlayerEngine(PlayerContext &context, QObject *parent = nullptr);
    ~NativeLivePlayerEngine() override;

    void open(const QString &url, int maxRetries, bool force = false, bool vod = false);
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void seek(qint64 positionMs);
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void setSpeed(double speed);
    void pollPosition();
    void dispose();

    // Null after dispose; otherwise the backend's video output (the backend is made if needed).
    MpvVideoController *desktopVideoController();

    LivePlayerState state() const { return m_state; }
    qint64 position() const { return m_positionMs; }
    qint64 duration() const { return m_durationMs; }
    std::optional<QString> url() const { return m_url; }
    bool isDisposed() const { return m_disposed; }
    PlayerContext &context() const { return m_context; }
    // The backend, once made (tests and the surfaces look at it).
    DesktopPlayerBackend *backend() const { return m_backend; }

    // The single entry through which the backend reports.
    void handleEvent(const QVariantMap &event);

signals:
    void stateStream(const LivePlayerState &state);
    void playingStream(bool playing);
    void bufferingStream(bool buffering);
    void retryAttemptStream(int attempt);
    void offlineStream(bool offline);
    void errorStream(const QString &message);
    void endedStream();
    // Not a channel: tells surfaces that the video output is gone.
    void disposedChanged();

private:
    DesktopPlayerBackend *ensureBackend();
    void emitState(const LivePlayerState &next);
    void onStateWord(const QString &word);

    PlayerContext &m_context;
    QPointer<DesktopPlayerBackend> m_backend;
    bool m_disposed = false;
    bool m_alive = true;
    bool m_closed = false;
    std::optional<QString> m_url;
    LivePlayerState m_state = LivePlayerState::initial();
    bool m_offline = false;
    qint64 m_positionMs = 0;
    qint64 m_durationMs = 0;
};
