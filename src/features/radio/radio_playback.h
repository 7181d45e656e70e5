#pragma once

#include "radio_services.h"

#include "api/records.h"
#include "platform/audio_playback.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

// The radio section's player: its own audio player (made with it, disposed with it), the current
// station, numbered play requests of which only the latest acts, the idle watch and the automatic
// retries, and the status the now-playing panel shows.
class RadioPlayback : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the radio section")
    Q_PROPERTY(bool hasStation READ hasStation NOTIFY stationChanged)
    Q_PROPERTY(QString stationName READ stationName NOTIFY stationChanged)
    Q_PROPERTY(QString stationArt READ stationArt NOTIFY stationChanged)
    Q_PROPERTY(qint64 stationId READ stationId NOTIFY stationChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY statusChanged)
    Q_PROPERTY(bool loadingAudio READ loadingAudio NOTIFY statusChanged)
    Q_PROPERTY(int status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    Q_PROPERTY(QString rowText READ rowText NOTIFY statusChanged)
    Q_PROPERTY(bool rowPlaying READ rowPlaying NOTIFY statusChanged)

public:
    enum Status { Reconnecting = 0, Failed = 1, Loading = 2, Playing = 3, Paused = 4 };
    Q_ENUM(Status)

    RadioPlayback(AudioPlaybackFactory makePlayer, RadioTimings timings, QObject *parent = nullptr);
    ~RadioPlayback() override;

    static QString textOf(Status status);

    bool hasStation() const { return m_current.has_value(); }
    std::optional<LiveChannel> currentStation() const { return m_current; }
    QString stationName() const { return m_current ? m_current->name : QString(); }
    QString stationArt() const { return m_current ? m_current->stream_icon : QString(); }
    qint64 stationId() const { return m_current ? m_current->stream_id : -1; }
    bool playing() const { return m_playing; }
    bool loadingAudio() const { return m_loadingAudio; }
    bool error() const { return m_error; }
    bool starting() const { return m_starting; }
    int retryAttempts() const { return m_retryAttempts; }
    int playRequest() const { return m_request; }
    int status() const;
    QString statusText() const { return textOf(Status(status())); }
    // The second line of the current station's row.
    QString rowText() const;
    bool rowPlaying() const { return m_playing && !m_loadingAudio; }
    AudioPlayback *player() const { return m_player.get(); }

    // The line the stations' addresses are built from.
    void setLine(XtreamCredentials line) { m_line = std::move(line); }

    void _initPlayer();
    QCoro::Task<> _playChannel(LiveChannel station);
    void _scheduleRetry();
    void _togglePlayPause();
    // A play the user starts: a new sequence with the retry count at 0.
    void playByUser(const LiveChannel &station);
    void dispose();

signals:
    void stationChanged();
    void statusChanged();
    // The desktop's media controls asked for the next station.
    void nextRequested();

private:
    void onPlayerState();
    void watchForIdle();
    void noteRecovery();
    void setStarting(bool on);
    void setError(bool on);
    void onRemote(AudioPlayback::RemoteCommand command);

    AudioPlaybackFactory m_makePlayer;
    RadioTimings m_timings;
    std::unique_ptr<AudioPlayback> m_player;
    bool m_alive = true;
    XtreamCredentials m_line;
    std::optional<LiveChannel> m_current;
    bool m_playing = false;
    bool m_loadingAudio = false;
    bool m_error = false;
    bool m_starting = false;
    int m_request = 0;
    int m_retryAttempts = 0;
    QTimer m_retryTimer;
    QTimer m_idleWatch;
};
