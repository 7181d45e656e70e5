/*
 * Drives the catch-up guide: a strip of days and the chosen channel's programmes for the selected
 * day, each a list model reading from CatchupGuide. Picking a channel or a day reloads the
 * channel's full guide and filters it to that day, and a counter drops answers from loads that a
 * newer load has replaced. Activating an ended programme emits playRequested with a catch-up
 * address built in the panel's time zone. Until setServerZone() has run, one such request waits.
 */
#include "catchup_guide.h"

#include "catchup_days.h"
#include "log/guarded_task.h"

#include "api/stream_addresses.h"
#include "api/xtream_service.h"
#include "log/console.h"
#include "platform/clock.h"

#include <QPointer>

CatchupDayModel::CatchupDayModel(CatchupGuide &guide) : QAbstractListModel(&guide), m_guide(guide) {}

int CatchupDayModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_guide.days().size());
}

QVariant CatchupDayModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const QDate day = m_guide.days().at(index.row());
    switch (role) {
    // The labels depend on today(), which is read from the clock on each call.
    case LabelRole: return CatchupDays::label(day, m_guide.today());
    case DateRole: return CatchupDays::dateText(day);
    case SelectedRole: return day == m_guide.selectedDay();
    default: return {};
    }
}

QHash<int, QByteArray> CatchupDayModel::roleNames() const
{
    return {{LabelRole, "label"}, {DateRole, "date"}, {SelectedRole, "selected"}};
}

void CatchupDayModel::refresh()
{
    // Only label and selection are announced; the dates in the strip are fixed when the guide is
    // constructed.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {LabelRole, SelectedRole});
}

CatchupProgrammeModel::CatchupProgrammeModel(CatchupGuide &guide) : QAbstractListModel(&guide), m_guide(guide) {}

int CatchupProgrammeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_guide.programmes().size());
}

QVariant CatchupProgrammeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const EpgEntry &e = m_guide.programmes().at(index.row());
    switch (role) {
    // Start and stop both come from the one formatted range, split at " - ". For example, a range
    // written as "20:00 - 21:30" gives "20:00" and "21:30".
    case StartRole: return e.timeRange().section(QStringLiteral(" - "), 0, 0);
    case StopRole: return e.timeRange().section(QStringLiteral(" - "), 1, 1);
    case TitleRole: return e.title;
    case DescriptionRole: return e.description;
    case KindRole: return int(m_guide.kindOf(e));
    default: return {};
    }
}

QHash<int, QByteArray> CatchupProgrammeModel::roleNames() const
{
    return {{StartRole, "startText"}, {StopRole, "stopText"}, {TitleRole, "title"},
            {DescriptionRole, "description"}, {KindRole, "kind"}};
}

void CatchupProgrammeModel::reset()
{
    beginResetModel();
    endResetModel();
}

// ------------------------------------------------------------------ the guide

CatchupGuide::CatchupGuide(XtreamService &xtream, const Clock &clock, QObject *parent)
    : QObject(parent),
      m_xtream(xtream),
      m_clock(clock),
      m_days(CatchupDays::lastDays(today())),
      m_selectedDay(m_days.first()),
      m_dayRows(new CatchupDayModel(*this)),
      m_programmeRows(new CatchupProgrammeModel(*this))
{
}

QDate CatchupGuide::today() const
{
    return m_clock.now().toLocalTime().date();
}

int CatchupGuide::listState() const
{
    // Loading takes precedence over the other states. NoGuide means the channel has no guide at
    // all, and NoProgrammes means it has one but nothing in it overlaps the day.
    if (m_guideLoading)
        return Loading;
    if (m_guideEmpty)
        return NoGuide;
    return m_programmes.isEmpty() ? NoProgrammes : Programmes;
}

CatchupGuide::Kind CatchupGuide::kindOf(const EpgEntry &e) const
{
    // Live is checked first, so a running programme is never Ended; anything neither running nor
    // past is Later.
    if (e.isCurrent(m_clock))
        return Live;
    return e.isPast(m_clock) ? Ended : Later;
}

void CatchupGuide::setListState(bool loading, bool empty, QList<EpgEntry> programmes)
{
    // Each change replaces the rows with a reset and emits listStateChanged once.
    m_guideLoading = loading;
    m_guideEmpty = empty;
    m_programmes = std::move(programmes);
    m_programmeRows->reset();
    emit listStateChanged();
}

QCoro::Task<> CatchupGuide::_selectChannel(LiveChannel channel)
{
    m_channel = std::move(channel);
    // A new channel always opens on today, whatever day was selected before.
    m_selectedDay = today();
    emit channelChanged();
    emit dayChanged();
    m_dayRows->refresh();
    co_await _loadEpgForDay(m_channel->stream_id, m_selectedDay);
}

QCoro::Task<> CatchupGuide::_selectDay(QDate day)
{
    m_selectedDay = day;
    emit dayChanged();
    m_dayRows->refresh();
    if (m_channel)
        co_await _loadEpgForDay(m_channel->stream_id, day);
}

QCoro::Task<> CatchupGuide::_loadEpgForDay(qint64 streamId, QDate day)
{
    QPointer<CatchupGuide> self(this);
    // Each load takes a new number, and an answer whose number is no longer the latest is dropped.
    // When days are switched quickly, only the last one's programmes appear.
    const int request = ++m_request;
    setListState(true, false, {});
    // Replacing m_guideWanted destroys the previous load's context object before the new request
    // starts.
    m_guideWanted = std::make_unique<QObject>();
    auto answer = m_xtream.getFullEpg(streamId, m_guideWanted.get());
    const QList<EpgEntry> guide = co_await std::move(answer);
    // While waiting, the guide may have been destroyed (self) or marked dead (m_alive).
    if (!self || !self->m_alive || request != self->m_request)
        co_return;
    setListState(false, guide.isEmpty(), CatchupDays::programmesOf(guide, day));
    consoleLine(QStringLiteral("[CATCHUP] guide of %1 on %2: %3 programmes")
                    .arg(streamId)
                    .arg(CatchupDays::dateText(day))
                    .arg(m_programmes.size()));
}

std::optional<CatchupRequest> CatchupGuide::_playProgramme(const EpgEntry &entry) const
{
    // Only a programme that is already over, with its stop before now, can be played, and a
    // channel must be chosen.
    if (!m_channel || !(m_clock.now() > entry.stop))
        return std::nullopt;
    return CatchupRequest{StreamAddress::catchup(m_line, m_channel->stream_id, entry.start, entry.stop, m_zone),
                          m_channel->name, entry.title, entry.timeRange()};
}

void CatchupGuide::dayActivated(int index)
{
    if (index >= 0 && index < m_days.size())
        launchGuarded(_selectDay(m_days.at(index)), this);
}

void CatchupGuide::programmeActivated(int row)
{
    if (row < 0 || row >= m_programmes.size())
        return;
    const EpgEntry &entry = m_programmes.at(row);
    const auto request = _playProgramme(entry);
    if (!request)
        return;
    if (!m_zoneKnown) {
        // A start written in local time would be read in the panel's zone: another programme.
        consoleLine(QStringLiteral("[CATCHUP] waiting for the panel's time zone"));
        // Only one request waits at a time; a later activation replaces it.
        m_waiting = std::pair{m_channel->stream_id, entry};
        return;
    }
    emit playRequested(*request);
}

void CatchupGuide::setServerZone(const QTimeZone &zone)
{
    m_zone = zone;
    m_zoneKnown = true;
    if (!m_waiting)
        return;
    const auto [channel, entry] = *m_waiting;
    m_waiting.reset();
    // The waiting request is dropped, not played, when the guide is dead or another channel is
    // shown. _playProgramme() then checks again that the programme has ended.
    if (!m_alive || !m_channel || m_channel->stream_id != channel)
        return;
    if (const auto request = _playProgramme(entry))
        emit playRequested(*request);
}
