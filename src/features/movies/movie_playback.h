#pragma once

#include "movies_services.h"

#include "api/records.h"
#include "playback_steps.h"
#include "picture_format_control.h"
#include "track_panel.h"
#include "vod_player.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The movie's player as the details screen drives it, inline or in full screen: starting (with the
// wait for the details and the resume seek), the progress saves, the resume banner, key and fast
// seeks, speed and mute, and the retry after an error.
class MoviePlayback : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the movie details screen")
    Q_PROPERTY(VodPlayer *player READ player CONSTANT)
    Q_PROPERTY(TrackPanel *tracks READ tracks CONSTANT)
    Q_PROPERTY(PictureFormatControl *pictureFormat READ pictureFormat CONSTANT)
    Q_PROPERTY(bool started READ started NOTIFY startedChanged)
    Q_PROPERTY(bool buffering READ buffering NOTIFY bufferingChanged)
    Q_PROPERTY(bool error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(qint64 position READ position NOTIFY positionChanged)
    Q_PROPERTY(qint64 duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY positionChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY durationChanged)
    Q_PROPERTY(double fraction READ fraction NOTIFY positionChanged)
    Q_PROPERTY(bool bannerVisible READ bannerVisible NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY bannerChanged)
    Q_PROPERTY(QString speedLabel READ speedLabel NOTIFY speedChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)
    Q_PROPERTY(bool scrubbing READ scrubbing NOTIFY scrubChanged)
    Q_PROPERTY(QString scrubText READ scrubText NOTIFY scrubChanged)
    Q_PROPERTY(QString scrubDurationText READ scrubDurationText NOTIFY scrubChanged)

public:
    MoviePlayback(MovieServices services, VodStream movie, QString streamUrl, MovieTimings timings,
                  QObject *parent = nullptr);
    ~MoviePlayback() override;

    VodPlayer *player() const { return m_player; }
    TrackPanel *tracks() const { return m_tracks; }
    PictureFormatControl *pictureFormat() const { return m_pictureFormat; }
    bool started() const { return m_started; }
    bool buffering() const { return m_buffering; }
    bool error() const { return m_error; }
    bool playing() const { return m_player->playing(); }
    qint64 position() const { return m_positionMs; }
    qint64 duration() const { return m_durationMs; }
    QString positionText() const { return PlaybackSteps::timeText(m_positionMs / 1000); }
    QString durationText() const { return PlaybackSteps::timeText(m_durationMs / 1000); }
    double fraction() const;
    bool bannerVisible() const { return m_bannerVisible; }
    qint64 bannerSeconds() const { return m_bannerSeconds; }
    QString bannerText() const;
    double speed() const { return m_speed; }
    QString speedLabel() const { return PlaybackSteps::speedLabel(m_speed); }
    bool muted() const { return m_muted; }
    bool scrubbing() const { return m_scrubMs.has_value(); }
    QString scrubText() const { return PlaybackSteps::timeText(m_scrubMs.value_or(0) / 1000); }
    QString scrubDurationText() const;
    int dpadCount() const { return m_dpad.count(); }
    qint64 fastSeekStepMs() const { return m_fastStepMs; }
    bool isFastSeeking() const { return m_fastTimer.isActive(); }
    const QString &streamUrl() const { return m_url; }

    // What the details screen learnt: the codec hint and the poster for the history entry.
    void setDetails(const std::optional<VodInfo> &info);
    void setDetailsLoading(bool loading) { m_detailsLoading = loading; }

    QCoro::Task<> _handlePlay();
    QCoro::Task<> _startPlayer(std::optional<qint64> fromSeconds);
    void _restartFromBeginning();
    void _saveProgress();
    void _handleDpadSeek(int direction);
    void _resetDpadSeek() { m_dpad.reset(); }
    void _startFastSeek(int direction);
    void _stopFastSeek();
    void _cyclePlaybackRate();
    void dispose();

    Q_INVOKABLE void handlePlay();
    Q_INVOKABLE void playFromStart();
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void skip(int direction);
    Q_INVOKABLE void seekToFraction(double fraction);
    Q_INVOKABLE void scrubTo(double fraction);
    Q_INVOKABLE void endScrub(double fraction);
    Q_INVOKABLE void cycleRate() { _cyclePlaybackRate(); }
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void restartFromBeginning() { _restartFromBeginning(); }
    // The skip buttons: a tap steps 10 seconds, a press held for the hold time fast-seeks until released.
    Q_INVOKABLE void skipPressed(int direction);
    Q_INVOKABLE void skipReleased();
    Q_INVOKABLE void skipCancelled();
    // A skip button is down (a tap still to come, or a hold fast-seeking).
    bool skipHeld() const { return m_pressDirection != 0; }

signals:
    // A skip button went down, or was let go (or its press cancelled).
    void skipHeldChanged();
    void startedChanged();
    void bufferingChanged();
    void errorChanged();
    void playingChanged();
    void positionChanged();
    void durationChanged();
    void bannerChanged();
    void speedChanged();
    void mutedChanged();
    void scrubChanged();
    // A new whole second of the position (the overlay's rule runs on it).
    void positionSecond(qint64 positionSeconds);
    // A key or skip seek moved the picture: show the controls and restart their hide timer.
    void seekShown();
    // Playback has just started: the controls' hide timer starts.
    void playbackStarted();

private:
    void seekAndShow(qint64 targetMs);
    void setBanner(bool visible);
    void fastSeekTick();

    MovieServices m_s;
    VodStream m_movie;
    QString m_url;
    MovieTimings m_timings;
    VodPlayer *m_player;
    TrackPanel *m_tracks;
    PictureFormatControl *m_pictureFormat;
    bool m_alive = true;
    bool m_started = false;
    bool m_keepAwake = false;
    bool m_buffering = false;
    bool m_error = false;
    qint64 m_positionMs = 0;
    qint64 m_durationMs = 0;
    qint64 m_lastSecond = -1;
    qint64 m_storedDurationSeconds = 0; // the history entry's length when playback started
    bool m_detailsLoading = true;
    QString m_codec;
    QString m_detailsImage;
    bool m_bannerVisible = false;
    qint64 m_bannerSeconds = 0;
    double m_speed = 1.0;
    bool m_muted = false;
    std::optional<qint64> m_scrubMs;
    PlaybackSteps::Acceleration m_dpad;
    int m_fastDirection = 0;
    qint64 m_fastStepMs = 0;
    int m_fastTicks = 0;
    QTimer m_progressTimer;
    QTimer m_bannerTimer;
    QTimer m_fastTimer;
    QTimer m_holdTimer;
    int m_pressDirection = 0;
    bool m_held = false;
};
