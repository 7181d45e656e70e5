#pragma once

#include "api/epg_entry.h"
#include "api/records.h"
#include "live/pip_channel.h"
#include "live_player_engine_proxy.h"
#include "picture_format_control.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class Clock;
class HostChannels;
class LiveTvController;
class StorageService;
class XtreamService;

// The section's player: its engine, the selected channel, the status over the picture (buffering,
// reconnecting, offline) with its retry, and the programme strip under the picture.
class LivePlayback : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the live TV section")
    Q_PROPERTY(LivePlayerEngineProxy *engine READ engine CONSTANT)
    Q_PROPERTY(PictureFormatControl *pictureFormat READ pictureFormat CONSTANT)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectedChanged)
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY selectedChanged)
    Q_PROPERTY(int status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString reconnectText READ reconnectText NOTIFY statusChanged)
    Q_PROPERTY(QVariantList guideCards READ guideCards NOTIFY guideCardsChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)

public:
    enum Status { None = 0, Buffering = 1, Reconnecting = 2, Offline = 3 };
    Q_ENUM(Status)

    struct Services
    {
        XtreamService &xtream;
        StorageService &settings;
        LiveTvController &controller;
        PlayerContext &player;
        HostChannels &hostChannels;
        const Clock &clock;
    };

    explicit LivePlayback(Services services, QObject *parent = nullptr);

    LivePlayerEngineProxy *engine() const { return m_engine; }
    PictureFormatControl *pictureFormat() const { return m_pictureFormat; }
    bool hasSelection() const { return m_selected.has_value(); }
    std::optional<LiveChannel> selectedChannel() const { return m_selected; }
    QString selectedName() const { return m_selected ? m_selected->name : QString(); }
    bool isSelected(qint64 streamId) const { return m_selected && m_selected->stream_id == streamId; }
    int status() const { return m_status; }
    QString reconnectText() const { return m_reconnectText; }
    int reconnectAttempts() const { return m_reconnectAttempts; }
    QList<EpgEntry> guide() const { return m_guide; }
    QVariantList guideCards() const { return m_guideCards; }
    bool muted() const { return m_muted; }

    // The line and the retry limit, read when the section is created.
    void loadLine();
    // A channel other than the selected one becomes the selected one: fresh status and guide, the
    // stream opened, then its guide fetched.
    QCoro::Task<> switchTo(LiveChannel c);
    QCoro::Task<> _playChannel(LiveChannel c);
    void _retryChannel();
    void _setPiPReady(bool ready);
    void dispose();

    Q_INVOKABLE void retry() { _retryChannel(); }
    Q_INVOKABLE void toggleMute();

signals:
    void selectedChanged();
    void statusChanged();
    void guideCardsChanged();
    void mutedChanged();

private:
    QCoro::Task<> _loadShortEpg(qint64 streamId);
    void attachEngineListeners();
    void setStatusFlags(bool buffering, bool reconnecting, bool offline, int attempt);
    void settleStatus();
    void setGuide(QList<EpgEntry> guide);
    void rebuildGuideCards();

    Services m_s;
    PipChannel m_pipChannel;
    bool m_alive = true;
    XtreamCredentials m_line;
    int m_reconnectAttempts = 3;
    LivePlayerEngineProxy *m_engine = nullptr;
    PictureFormatControl *m_pictureFormat = nullptr;
    std::optional<LiveChannel> m_selected;
    bool m_opening = false;
    bool m_forceReopen = false;
    bool m_keepAwake = false;
    bool m_buffering = false;
    bool m_reconnecting = false;
    bool m_offline = false;
    int m_reconnectAttempt = 0;
    int m_status = None;
    QString m_reconnectText;
    bool m_muted = false;
    QList<EpgEntry> m_guide;
    // Keeps the selected channel's guide request wanted; a newer selection drops one still queued.
    std::unique_ptr<QObject> m_guideWanted;
    QVariantList m_guideCards;
    // The cards change only when a programme starts or ends; they are worked out again then.
    QTimer m_guideBoundary;
    QList<QMetaObject::Connection> m_engineConnections;
};
