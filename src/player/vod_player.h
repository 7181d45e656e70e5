#pragma once

#include "native_live_player_engine.h"
#include "player_context.h"

#include "data/player_prefs.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <optional>

// The player object that the movie details, the episode player and the full-screen player each make
// for themselves: one engine for its whole life, titles opened with force, finite unless the address
// has "/live/", volume and speed re-applied after each open, the position polled twice a second.
// Its channels: bufferingChanged, errorOccurred, positionChanged, durationChanged, playingChanged.
class VodPlayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player screen models")
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(qint64 position READ position NOTIFY positionChanged)
    Q_PROPERTY(qint64 duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(bool buffering READ buffering NOTIFY bufferingChanged)
    Q_PROPERTY(QString backendLabel READ backendLabel NOTIFY backendLabelChanged)
    Q_PROPERTY(QString surfaceId READ surfaceId NOTIFY backendLabelChanged)
    Q_PROPERTY(int surfaceCounter READ surfaceCounter NOTIFY surfaceCounterChanged)
    Q_PROPERTY(NativeLivePlayerEngine *engine READ engine NOTIFY surfaceCounterChanged)

public:
    explicit VodPlayer(PlayerContext &context, QObject *parent = nullptr);
    ~VodPlayer() override;

    Q_INVOKABLE void open(const QString &address, const QString &videoCodec = QString());
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void seek(qint64 positionMs);
    // A resume: seeks to `seconds` once the title has told its duration (polled every pollMs while
    // fewer than durationWaitMs whole seconds have passed), then once more after secondSeekDelayMs
    // when the position is still more than 5 s short. `ready` runs just before the first seek. Ends
    // quietly when the player is disposed.
    struct ResumeWait
    {
        int pollMs = 100;
        int durationWaitMs = 9000;
        int secondSeekDelayMs = 500;
    };
    QCoro::Task<> seekWhenReady(qint64 seconds, ResumeWait wait, std::function<void()> ready = {});
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void setRate(double speed);
    void dispose();

    bool playing() const { return m_playing; }
    qint64 position() const { return m_positionMs; }
    qint64 duration() const { return m_durationMs; }
    bool buffering() const { return m_buffering; }
    QString backendLabel() const { return m_label == VodBackend::vlc ? QStringLiteral("vlc") : QStringLiteral("exo"); }
    QString surfaceId() const;
    int surfaceCounter() const { return m_surfaceCounter; }
    NativeLivePlayerEngine *engine() const { return m_engine; }
    bool isDisposed() const { return m_disposed; }
    double volume() const { return m_volume; }
    double rate() const { return m_rate; }

    // The lower-case extension after the last dot, once the query and fragment are cut.
    static QString extensionOf(const QString &address);
    // True when the container or the codec hint is one that plays better on VLC.
    static bool prefersVlc(const QString &extension, const QString &codec);

signals:
    void bufferingChanged(bool buffering);
    void errorOccurred(const QString &message);
    void positionChanged(qint64 positionMs);
    void durationChanged(qint64 durationMs);
    void playingChanged(bool playing);
    void backendLabelChanged();
    void surfaceCounterChanged();

private:
    void attachEngine();
    void detachEngine();
    void publishPosition(qint64 ms);
    void publishDuration(qint64 ms);
    void publishPlaying(bool playing);
    void poll();

    PlayerContext &m_context;
    QPointer<NativeLivePlayerEngine> m_engine;
    QList<QMetaObject::Connection> m_subscriptions;
    QTimer m_pollTimer;
    std::optional<QString> m_address;
    VodBackend m_label = VodBackend::exo;
    int m_surfaceCounter = 0;
    bool m_playing = false;
    bool m_buffering = false;
    qint64 m_positionMs = 0;
    qint64 m_durationMs = 0;
    qint64 m_lastEngineDurationMs = 0; // the engine's length at the last poll
    static constexpr qint64 kSeekLandingMs = 2000;
    static constexpr qint64 kSeekSettleMs = 1500;
    qint64 m_seekTargetMs = 0;
    QElapsedTimer m_sinceSeek;
    double m_rate = 1.0;
    double m_volume = 100.0;
    bool m_disposed = false;
    bool m_closed = false;
};
