#pragma once

#include "api/epg_entry.h"
#include "api/records.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QDate>
#include <QObject>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class CatchupGuide;
class Clock;
class XtreamService;

// The seven day tiles. Their labels are worked out from the clock whenever a tile is drawn.
class CatchupDayModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the catch-up guide")

public:
    enum Role { LabelRole = Qt::UserRole + 1, DateRole, SelectedRole };
    explicit CatchupDayModel(CatchupGuide &guide);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void refresh();

private:
    CatchupGuide &m_guide;
};

// The programmes of the selected channel and day.
class CatchupProgrammeModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the catch-up guide")

public:
    enum Role { StartRole = Qt::UserRole + 1, StopRole, TitleRole, DescriptionRole, KindRole };
    explicit CatchupProgrammeModel(CatchupGuide &guide);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void reset();

private:
    CatchupGuide &m_guide;
};

// What the player screen is opened with.
struct CatchupRequest
{
    QString address;
    QString channelName;
    QString title;
    QString timeRange;
};
Q_DECLARE_METATYPE(CatchupRequest)

// The main area of the catch-up screen: the selected channel, the seven days, the day's programmes
// and the address of an ended one.
class CatchupGuide : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the catch-up screen")
    Q_PROPERTY(bool hasChannel READ hasChannel NOTIFY channelChanged)
    Q_PROPERTY(int selectedDay READ selectedDayIndex NOTIFY dayChanged)
    Q_PROPERTY(int listState READ listState NOTIFY listStateChanged)
    Q_PROPERTY(CatchupDayModel *days READ dayRows CONSTANT)
    Q_PROPERTY(CatchupProgrammeModel *programmes READ programmeRows CONSTANT)

public:
    // What the programme area shows, the first that applies.
    enum ListState { Loading = 0, NoGuide = 1, NoProgrammes = 2, Programmes = 3 };
    Q_ENUM(ListState)
    enum Kind { Live = 0, Ended = 1, Later = 2 };
    Q_ENUM(Kind)

    CatchupGuide(XtreamService &xtream, const Clock &clock, QObject *parent = nullptr);

    bool hasChannel() const { return m_channel.has_value(); }
    std::optional<LiveChannel> channel() const { return m_channel; }
    const QList<QDate> &days() const { return m_days; }
    QDate today() const;
    QDate selectedDay() const { return m_selectedDay; }
    int selectedDayIndex() const { return int(m_days.indexOf(m_selectedDay)); }
    bool guideLoading() const { return m_guideLoading; }
    bool guideEmpty() const { return m_guideEmpty; }
    int listState() const;
    const QList<EpgEntry> &programmes() const { return m_programmes; }
    Kind kindOf(const EpgEntry &e) const;
    CatchupDayModel *dayRows() const { return m_dayRows; }
    CatchupProgrammeModel *programmeRows() const { return m_programmeRows; }

    // The line and the zone the server reads timeshift starts in (invalid: local time). Until the
    // zone is known a chosen programme waits for it; setting it plays that programme.
    void setLine(const XtreamCredentials &line) { m_line = line; }
    void setServerZone(const QTimeZone &zone);
    QTimeZone serverZone() const { return m_zone; }
    bool serverZoneKnown() const { return m_zoneKnown; }

    QCoro::Task<> _selectChannel(LiveChannel channel);
    QCoro::Task<> _selectDay(QDate day);
    QCoro::Task<> _loadEpgForDay(qint64 streamId, QDate day);
    // The player's arguments for an ended programme of the selected channel; none otherwise.
    std::optional<CatchupRequest> _playProgramme(const EpgEntry &entry) const;
    void dispose()
    {
        m_alive = false;
        m_guideWanted.reset();
    }

    Q_INVOKABLE void dayActivated(int index);
    Q_INVOKABLE void programmeActivated(int row);

signals:
    void channelChanged();
    void dayChanged();
    void listStateChanged();
    void playRequested(const CatchupRequest &request);

private:
    void setListState(bool loading, bool empty, QList<EpgEntry> programmes);

    XtreamService &m_xtream;
    const Clock &m_clock;
    bool m_alive = true;
    XtreamCredentials m_line;
    QTimeZone m_zone;
    bool m_zoneKnown = false;
    std::optional<std::pair<qint64, EpgEntry>> m_waiting; // channel and programme chosen before the zone
    QList<QDate> m_days;
    std::optional<LiveChannel> m_channel;
    QDate m_selectedDay;
    bool m_guideLoading = false;
    bool m_guideEmpty = false;
    QList<EpgEntry> m_programmes;
    // A newer guide request supersedes an older one still under way (and drops it while it waits
    // for its turn).
    int m_request = 0;
    std::unique_ptr<QObject> m_guideWanted;
    CatchupDayModel *m_dayRows;
    CatchupProgrammeModel *m_programmeRows;
};
