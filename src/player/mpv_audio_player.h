#pragma once

#include "platform/audio_playback.h"

#include <QFuture>
#include <QList>
#include <QPair>
#include <QPromise>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class MpvClient;
class MprisService;

// The audio player over one libmpv core with video off. Nothing here waits for libmpv: commands and
// property writes go out asynchronously and the steps complete when libmpv's events say so. While it
// lives it publishes what plays on the session bus (MPRIS), when there is one.
class MpvAudioPlayer : public AudioPlayback
{
    Q_OBJECT

public:
    struct Options
    {
        QString identity;                          // the name the desktop shows for the player
        QList<QPair<QString, QString>> extraMpvOptions; // after ours (tests: "ao" "null")
        bool publishOnBus = true;
    };

    explicit MpvAudioPlayer(Options options, QObject *parent = nullptr);
    ~MpvAudioPlayer() override;

    QCoro::Task<bool> stop() override;
    QCoro::Task<bool> setSource(QString address, MediaMetadata metadata) override;
    QCoro::Task<bool> play() override;
    void pause() override;
    void dispose() override;

    bool playing() const override { return m_playing; }
    ProcessingState processingState() const override { return m_state; }
    // The session-bus name the player is published under, empty when it is not.
    QString busName() const;

private:
    enum class Waiting { Stop, Source, Play };
    struct Waiter
    {
        Waiting what;
        std::shared_ptr<QPromise<bool>> promise;
    };

    QFuture<bool> wait(Waiting what);
    void settle(Waiting what, bool ok);
    void settleAll(bool ok);
    void setState(ProcessingState state);
    void setPlaying(bool playing);
    void onProperty(const QString &name, const QVariant &value);
    void onEndFile(qint64 entry, int reason, int error);
    void publishStatus();
    void log(const QString &line) const;

    Options m_options;
    MpvClient *m_mpv = nullptr;
    MprisService *m_mpris = nullptr;
    std::vector<Waiter> m_waiters;
    ProcessingState m_state = ProcessingState::Idle;
    bool m_playing = false;
    bool m_disposed = false;
    // Between a loadfile and its start: idle reports from before it are stale.
    bool m_loadPending = false;
    qint64 m_entry = -1;
    bool m_fileLoaded = false;
    bool m_restarted = false;
    bool m_pausedForCache = false;
    quint64 m_lastCommand = 0;
    quint64 m_loadCommand = 0;
    QSet<quint64> m_stopCommands;
};
