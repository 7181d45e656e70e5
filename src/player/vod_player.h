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
    // Seeks within the title: not before its start and, once its length is known, not past its end.
    // A seek asked for while a resume is pending is the viewer's choice and settles it.
    Q_INVOKABLE void seek(qint64 positionMs);
    // The one resume wait of the on-demand players: seeks to `seconds` (within the title) once the
    // title has told its duration (polled every pollMs while fewer than durationWaitMs whole seconds
    // have passed), then once more after secondSeekDelayMs when the position the engine reports is
    // still more than 5 s short. `ready` runs just before the first seek. The resume counts as settled
    // once the engine reports a position near the target. Ends quietly when the player is disposed or
    // the viewer seeks elsewhere first.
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

    // A resume is on offer (a dialog, a banner): progress is held back until it is settled.
    void holdForResume();
    // The viewer chose the start over the resume point.
    void settleResume();
    bool resumeSettled() const { return !m_resumePending; }
    // True once saving the progress cannot move a stored resume point backwards by accident: the
    // resume decision is settled and the engine has reported a position of the title since the open.
    bool progressReady() const { return !m_resumePending && m_positionReported; }
    // The length the title's details give (0 = none): an engine length far below it is not believed.
    void setExpectedLength(qint64 ms) { m_expectedLengthMs = ms; }
    // Whether the published length may drive the near-the-end rules: known, after the first
    // lengthTrustAfter of playback, and not contradicted by the details.
    bool lengthTrusted() const;
    // The details' duration text ("01:45:00", "45:00", "2700") in milliseconds; 0 when unreadable.
    static qint64 parseLength(const QString &text);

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
    void seekEngine(qint64 positionMs);
    qint64 clampToTitle(qint64 positionMs) const;
    void checkResumeLanded(qint64 engineMs);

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
    bool m_resumePending = false;
    qint64 m_resumeTargetMs = -1; // the resume seek made, -1 before it
    int m_resumeGeneration = 0;
    bool m_positionReported = false;
    QElapsedTimer m_sincePlayback; // from the first position the engine reported after the open
    qint64 m_expectedLengthMs = 0;
    double m_rate = 1.0;
    double m_volume = 100.0;
    bool m_disposed = false;
    bool m_closed = false;
};
