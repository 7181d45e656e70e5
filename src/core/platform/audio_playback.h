#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// What the operating system's media controls show for the item playing.
struct MediaMetadata
{
    QString id;
    QString title;
    QString artist;
    QString artUri; // empty: no artwork
    bool playable = true;
};

// The platform's audio player with media metadata: one per screen that plays sound on its own.
// Sources, play and stop complete later and never throw: false means the step failed. The playing
// flag is the wish to play (true from play() until pause() or stop()); the processing state is what
// the player is doing about it. Buttons of the desktop's media controls arrive as remoteCommand().
class AudioPlayback : public QObject
{
    Q_OBJECT

public:
    enum class ProcessingState { Idle, Loading, Buffering, Ready, Completed };
    Q_ENUM(ProcessingState)
    enum class RemoteCommand { Play, Pause, PlayPause, Next, Stop };
    Q_ENUM(RemoteCommand)

    using QObject::QObject;

    // Stops what plays; the player goes idle.
    virtual QCoro::Task<bool> stop() = 0;
    // Opens the address, paused, and completes once it is open (true) or has failed (false).
    virtual QCoro::Task<bool> setSource(QString address, MediaMetadata metadata) = 0;
    // Starts playback and completes once sound is under way (true) or the source failed (false).
    virtual QCoro::Task<bool> play() = 0;
    virtual void pause() = 0;
    // Stops for good: no events after this.
    virtual void dispose() = 0;

    virtual bool playing() const = 0;
    virtual ProcessingState processingState() const = 0;

signals:
    void playingChanged(bool playing);
    void processingStateChanged(AudioPlayback::ProcessingState state);
    // Either of the two above changed.
    void playerStateChanged();
    void remoteCommand(AudioPlayback::RemoteCommand command);
};

using AudioPlaybackFactory = std::function<std::unique_ptr<AudioPlayback>()>;
