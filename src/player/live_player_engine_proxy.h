#pragma once

#include "live_player_state.h"
#include "native_live_player_engine.h"

#include "data/player_prefs.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What live TV and the catch-up player hold: an engine plus the live backend preference, published
// once so the video surface can be keyed on it ("backend" is empty until the preference is read).
class LivePlayerEngineProxy : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the live TV screen model")
    Q_PROPERTY(NativeLivePlayerEngine *engine READ engine CONSTANT)
    Q_PROPERTY(QString backend READ backendName NOTIFY backendChanged)
    Q_PROPERTY(QString surfaceId READ surfaceId NOTIFY backendChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY playingStream)
    Q_PROPERTY(LivePlayerState state READ state NOTIFY stateStream)

public:
    static constexpr const char *kVlcSurfaceId = "velkaran/vlc_player_view";
    static constexpr const char *kLiveSurfaceId = "velkaran/live_player_view";

    explicit LivePlayerEngineProxy(PlayerContext &context, QObject *parent = nullptr);
    ~LivePlayerEngineProxy() override;

    // Both build a new engine with a proxy around it (the preference is read synchronously here).
    static LivePlayerEngineProxy *create(PlayerContext &context, QObject *parent = nullptr);
    static LivePlayerEngineProxy *fallback(PlayerContext &context, QObject *parent = nullptr);

    Q_INVOKABLE void open(const QString &url, int maxRetries = 3);
    Q_INVOKABLE void play() { m_engine->play(); }
    Q_INVOKABLE void pause() { m_engine->pause(); }
    Q_INVOKABLE void togglePlay() { m_engine->togglePlay(); }
    Q_INVOKABLE void stop() { m_engine->stop(); }
    Q_INVOKABLE void seek(qint64 positionMs) { m_engine->seek(positionMs); }
    Q_INVOKABLE void setVolume(double volume) { m_engine->setVolume(volume); }
    Q_INVOKABLE void pollPosition() { m_engine->pollPosition(); }
    void dispose() { m_engine->dispose(); }

    NativeLivePlayerEngine *engine() const { return m_engine; }
    std::optional<LiveBackend> backend() const { return m_backend; }
    QString backendName() const;
    // "velkaran/vlc_player_view" for vlc, "velkaran/live_player_view" otherwise; empty while unknown.
    QString surfaceId() const;
    bool isPlaying() const { return m_engine->state().playing; }
    LivePlayerState state() const { return m_engine->state(); }
    qint64 position() const { return m_engine->position(); }
    qint64 duration() const { return m_engine->duration(); }

signals:
    void backendChanged();
    void stateStream(const LivePlayerState &state);
    void playingStream(bool playing);
    void bufferingStream(bool buffering);
    void errorStream(const QString &message);
    void offlineStream(bool offline);
    void retryAttemptStream(int attempt);

private:
    void setBackend(LiveBackend backend);

    NativeLivePlayerEngine *m_engine;
    std::optional<LiveBackend> m_backend;
};

// The surface identifier for a backend kind.
QString surfaceIdFor(LiveBackend backend);
