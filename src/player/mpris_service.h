/*
 * Declares the MPRIS service and its two D-Bus adaptors. MprisService owns the bus registration
 * and the cached status and metadata. The adaptors, created as its children, read those values
 * through their property getters and turn incoming player methods into its command signal.
 * Properties and methods the player does not support answer with fixed values or do nothing.
 */
#pragma once

#include "platform/audio_playback.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// The player as the desktop's media controls see it: the MPRIS interfaces org.mpris.MediaPlayer2 and
// org.mpris.MediaPlayer2.Player on the session bus, with the item's metadata and the playback status.
// Its buttons come out as command(); what they do is the owner's business.
class MprisService : public QObject
{
    Q_OBJECT

public:
    // playbackStatus maps these to the MPRIS strings "Stopped", "Playing" and "Paused".
    enum Status { Stopped, Playing, Paused };

    static constexpr const char *kObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char *kServicePrefix = "org.mpris.MediaPlayer2.";
    static constexpr const char *kPlayerInterface = "org.mpris.MediaPlayer2.Player";

    // Published on the session bus, or nullptr (and nothing said) when there is none.
    static MprisService *publish(const QString &identity, QObject *parent);
    ~MprisService() override;

    // Empty until a name is claimed, and withdraw leaves it set.
    QString serviceName() const { return m_service; }
    QString identity() const { return m_identity; }
    QString playbackStatus() const;
    // A copy of the map the last setMetadata built, empty before the first call.
    QVariantMap metadata() const { return m_metadata; }

    void setMetadata(const MediaMetadata &metadata);
    void setPlaybackStatus(Status status);
    // Leaves the bus; the object goes with its parent.
    void withdraw();

signals:
    void command(AudioPlayback::RemoteCommand command);

private:
    // Private so that instances come only from publish, which deletes them when registration
    // fails.
    MprisService(QDBusConnection bus, QString identity, QObject *parent);
    bool registerOnBus();
    void announce(const QVariantMap &changed);

    QDBusConnection m_bus;
    QString m_identity;
    QString m_service;
    Status m_status = Stopped;
    QVariantMap m_metadata;
    // True only between a successful registerOnBus and withdraw, and announce sends nothing while
    // it is false.
    bool m_registered = false;
};

// org.mpris.MediaPlayer2
class MprisRootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

public:
    explicit MprisRootAdaptor(MprisService *service);
    // The desktop is told the player can neither quit, be raised nor list tracks, so Raise and
    // Quit below do nothing.
    bool canQuit() const { return false; }
    bool canRaise() const { return false; }
    bool hasTrackList() const { return false; }
    QString identity() const { return m_service->identity(); }
    QString desktopEntry() const;
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public slots:
    void Raise() {}
    void Quit() {}

private:
    // Not owned: the service is this adaptor's parent.
    MprisService *m_service;
};

// org.mpris.MediaPlayer2.Player: a live stream, so no seeking, no rate and no previous item.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(bool CanGoNext READ yes)
    Q_PROPERTY(bool CanGoPrevious READ no)
    Q_PROPERTY(bool CanPlay READ yes)
    Q_PROPERTY(bool CanPause READ yes)
    Q_PROPERTY(bool CanSeek READ no)
    Q_PROPERTY(bool CanControl READ yes)

public:
    explicit MprisPlayerAdaptor(MprisService *service);
    QString playbackStatus() const { return m_service->playbackStatus(); }
    QVariantMap metadata() const { return m_service->metadata(); }
    // rate also backs MinimumRate and MaximumRate, fixing the range at 1.0, while volume and
    // position are constants rather than the playing stream's values.
    double rate() const { return 1.0; }
    double volume() const { return 1.0; }
    qlonglong position() const { return 0; }
    // These back the capability properties: next, play, pause and control are offered, while
    // previous and seek are not.
    bool yes() const { return true; }
    bool no() const { return false; }

public slots:
    // Supported buttons emit the service's command signal with the matching remote command, while
    // Previous, Seek, SetPosition and OpenUri are accepted and ignored.
    void Next() { emit m_service->command(AudioPlayback::RemoteCommand::Next); }
    void Previous() {}
    void Pause() { emit m_service->command(AudioPlayback::RemoteCommand::Pause); }
    void PlayPause() { emit m_service->command(AudioPlayback::RemoteCommand::PlayPause); }
    void Stop() { emit m_service->command(AudioPlayback::RemoteCommand::Stop); }
    void Play() { emit m_service->command(AudioPlayback::RemoteCommand::Play); }
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath &, qlonglong) {}
    void OpenUri(const QString &) {}

signals:
    void Seeked(qlonglong position);

private:
    // Not owned, as in the root adaptor.
    MprisService *m_service;
};
