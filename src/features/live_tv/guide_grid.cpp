/*
 * Holds the TV guide grid's state, focus and key handling. open() fixes the time axis from
 * m_origin to m_end at the current time, then fetches guides for the rows near the view through a
 * zero-delay timer. Each fetch coroutine stores a trimmed programme list in m_guides. Focus is a
 * row plus an index into programmes(row), worked out again from the anchor time whenever the row
 * changes. The view (first row, view start and ruler) follows the focus, and GuideRowModel is told
 * which rows to redraw. OK plays the channel, asks for catch-up or shows details, depending on the
 * focused programme.
 */
#include "guide_grid.h"

#include "guide_row_model.h"

#include "api/xtream_service.h"
#include "catchup_days.h"
#include "key_map.h"
#include "live/guide_timeline.h"
#include "log/console.h"
#include "log/guarded_task.h"
#include "platform/clock.h"

#include <QPointer>

using namespace GuideTimeline;

GuideGrid::GuideGrid(XtreamService &xtream, const Clock &clock, QObject *parent)
    : QObject(parent), m_xtream(xtream), m_clock(clock), m_rowModel(new GuideRowModel(*this))
{
    // The zero interval defers requestNow to the event loop. requestAround does not restart a
    // timer that is already running, so several moves in one pass send a single round of requests.
    m_requestSoon.setSingleShot(true);
    m_requestSoon.setInterval(0);
    connect(&m_requestSoon, &QTimer::timeout, this, &GuideGrid::requestNow);
    m_nowTick.setInterval(kNowTickMs);
    // All rows are redrawn on each tick because kindOf reads the live clock, so a cell can turn
    // from Live to Ended without any key press.
    connect(&m_nowTick, &QTimer::timeout, this, [this] {
        refreshRows(0, rowCount());
        emit nowChanged();
        emit focusChanged();
    });
}

GuideGrid::~GuideGrid()
{
    // m_alive is cleared first. If a fetch resumes while the destructor is still running, its
    // QPointer is still non-null, so the fetch returns on m_alive instead. Clearing m_wanted
    // destroys the markers of waiting requests.
    m_alive = false;
    m_wanted.clear();
}

void GuideGrid::open(GuideRows rows, std::optional<qint64> focusStreamId)
{
    m_rows = std::move(rows);
    m_now = m_clock.now();
    // The axis is fixed for the whole open session from this one now; only nowOffset follows the
    // clock.
    m_origin = origin(m_now);
    m_end = windowEnd(m_now);
    m_row = 0;
    if (focusStreamId) {
        // If focusStreamId is not found, or none is given, the focus stays on row 0.
        for (int i = 0, n = rowCount(); i < n; ++i) {
            if (m_rows.at(i).stream_id == *focusStreamId) {
                m_row = i;
                break;
            }
        }
    }
    m_anchor = m_now;
    m_details = false;
    // This centres the focused row, clamped so the last page stays full. With 20 rows and 8
    // visible, row 18 gives 18 − 4 = 14, then min(14, 12) = 12. With fewer rows than fit on screen
    // the result is 0.
    m_firstRow = std::max(0, std::min(m_row - m_visibleRows / 2, rowCount() - m_visibleRows));
    // Now sits one slot in from the left edge, so the programme on air shows where it began.
    m_viewStart = slotStart(m_now).addSecs(-kSlotSecs);
    // resolveIndex reads m_anchor and m_viewStart, so both are set before the call, and it may
    // shift the view onto the focused programme.
    resolveIndex();
    m_open = true;
    m_nowTick.start();
    rebuildRuler();
    m_rowModel->reset();
    // Fetching is scheduled only after the row model reset, because it targets the rows around
    // m_firstRow.
    requestAround();
    consoleLine(QStringLiteral("[GUIDE] open: %1 channels, row %2").arg(rowCount()).arg(m_row));
    emit openChanged();
    emit firstRowChanged();
    emit viewChanged();
    emit nowChanged();
    emit focusChanged();
    emit detailsChanged();
}

void GuideGrid::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_nowTick.stop();
    m_requestSoon.stop();
    m_details = false;
    // Requests still waiting for their turn are not wanted any more; answers already kept stay.
    m_wanted.clear();
    // Without row accessors rowCount() is 0 while closed. The guides already fetched stay in
    // m_guides.
    m_rows = {};
    m_rowModel->reset();
    consoleLine(QStringLiteral("[GUIDE] closed"));
    emit detailsChanged();
    emit openChanged();
}

qint64 GuideGrid::nowOffset() const
{
    // This reads the live clock, not m_now, so the now line moves on each tick while the axis
    // stays fixed.
    return m_origin.isValid() ? m_origin.secsTo(m_clock.now()) : 0;
}

QDateTime GuideGrid::rowReach(int row) const
{
    // A row's reach starts at rowStart(m_now, archive), where archive is the channel's tv_archive
    // flag. Out-of-range rows pass false.
    return rowStart(m_now, row >= 0 && row < rowCount() && m_rows.at(row).tv_archive);
}

QList<EpgEntry> GuideGrid::programmes(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const auto it = m_guides.constFind(m_rows.at(row).stream_id);
    if (it == m_guides.cend())
        return {};
    const QDateTime from = rowReach(row);
    QList<EpgEntry> out;
    // Entries are kept if they end after the reach, start before m_end and have a positive length.
    // Any other entry is dropped, and the fetched order is kept.
    for (const EpgEntry &e : **it) {
        if (e.stop > from && e.start < m_end && e.stop > e.start)
            out << e;
    }
    return out;
}

std::optional<EpgEntry> GuideGrid::focusedProgramme() const
{
    const QList<EpgEntry> row = programmes(m_row);
    if (m_index < 0 || m_index >= row.size())
        return std::nullopt;
    return row.at(m_index);
}

GuideGrid::Kind GuideGrid::kindOf(const EpgEntry &e) const
{
    // Live is tested first, so a programme that is on air is never marked Ended.
    if (e.isCurrent(m_clock))
        return Live;
    return e.isPast(m_clock) ? Ended : Later;
}

GuideCells GuideGrid::cells(int row, const QDateTime &from, const QDateTime &to) const
{
    GuideCells out;
    const QList<EpgEntry> list = programmes(row);
    const QDateTime reach = rowReach(row);
    for (int i = 0; i < list.size(); ++i) {
        const EpgEntry &e = list.at(i);
        if (e.stop <= from || e.start >= to)
            continue;
        // Cells are clipped to the row's reach and to m_end. The offset is in seconds from the
        // origin, and the cell keeps its index into programmes().
        const QDateTime s = std::max(e.start, reach);
        const QDateTime t = std::min(e.stop, m_end);
        out.list << GuideCell{m_origin.secsTo(s), s.secsTo(t), e.title, int(kindOf(e)), i};
    }
    // A row without programmes gets one cell, from the later of reach and from up to the earlier
    // of to and m_end. Its text is "Sem informação" once the guide is held, otherwise the loading
    // text. Its index is -1.
    if (list.isEmpty() && row >= 0 && row < rowCount()) {
        const QDateTime s = std::max(reach, from);
        const bool held = m_guides.contains(m_rows.at(row).stream_id);
        out.list << GuideCell{m_origin.secsTo(s), s.secsTo(std::min(to, m_end)),
                              held ? QStringLiteral("Sem informação") : QStringLiteral("A carregar…"), int(NoGuide), -1};
    }
    return out;
}

// ------------------------------------------------------------------ the panel

QString GuideGrid::focusChannel() const
{
    return m_open && m_row < rowCount() ? m_rows.at(m_row).name : QString();
}

QString GuideGrid::focusTime() const
{
    const auto e = focusedProgramme();
    if (!e)
        return {};
    const QDate day = e->start.toLocalTime().date();
    const QDate today = m_clock.now().toLocalTime().date();
    // The next day is named "Amanhã"; every other day uses CatchupDays::label.
    const QString dayText = day == today.addDays(1) ? QStringLiteral("Amanhã") : CatchupDays::label(day, today);
    return dayText + QStringLiteral(" · ") + e->timeRange();
}

QString GuideGrid::focusTitle() const
{
    if (const auto e = focusedProgramme())
        return e->title;
    if (!m_open || m_row >= rowCount())
        return {};
    // This uses the same placeholder text as the cell of a row without programmes.
    return m_guides.contains(m_rows.at(m_row).stream_id) ? QStringLiteral("Sem informação") : QStringLiteral("A carregar…");
}

QString GuideGrid::focusDescription() const
{
    const auto e = focusedProgramme();
    return e ? e->description : QString();
}

std::pair<qint64, qint64> GuideGrid::focusSpan() const
{
    if (!m_open)
        return {0, 0};
    if (const auto e = focusedProgramme()) {
        // The ring is clipped the same way cells() clips the cell, so the two line up.
        const QDateTime s = std::max(e->start, rowReach(m_row));
        return {m_origin.secsTo(s), s.secsTo(std::min(e->stop, m_end))};
    }
    // A row without a guide is one cell across the view.
    const QDateTime s = std::max(rowReach(m_row), m_viewStart);
    return {m_origin.secsTo(s), s.secsTo(std::min(m_viewStart.addSecs(m_spanSecs), m_end))};
}

int GuideGrid::focusKind() const
{
    const auto e = focusedProgramme();
    return e ? int(kindOf(*e)) : int(NoGuide);
}

// ------------------------------------------------------------------ keys

void GuideGrid::setViewport(int rows, qint64 spanSecs)
{
    // The viewport is kept to at least one row and one slot across.
    rows = std::max(1, rows);
    spanSecs = std::max<qint64>(kSlotSecs, spanSecs);
    if (rows == m_visibleRows && spanSecs == m_spanSecs)
        return;
    m_visibleRows = rows;
    m_spanSecs = spanSecs;
    // While closed, the grid only stores the sizes for the next open.
    if (!m_open)
        return;
    follow();
    rebuildRuler();
    requestAround();
    refreshRows(0, rowCount());
    emit viewChanged();
}

bool GuideGrid::key(int key, int modifiers)
{
    if (!m_open)
        return false;
    const KeyMap::Action action = KeyMap::action(key, Qt::KeyboardModifiers(modifiers));
    // While details are shown, Back or OK closes them and every other key is swallowed.
    if (m_details) {
        if (action == KeyMap::Action::Back || action == KeyMap::Action::Activate) {
            closeDetails();
            return true;
        }
        // The details hold every key while shown.
        return true;
    }
    switch (action) {
    case KeyMap::Action::Left: moveAlong(-1); return true;
    case KeyMap::Action::Right: moveAlong(+1); return true;
    case KeyMap::Action::Up: moveToRow(m_row - 1); return true;
    case KeyMap::Action::Down: moveToRow(m_row + 1); return true;
    case KeyMap::Action::PageUp: moveToRow(m_row - m_visibleRows); return true;
    case KeyMap::Action::PageDown: moveToRow(m_row + m_visibleRows); return true;
    case KeyMap::Action::Activate: activate(); return true;
    case KeyMap::Action::Back: close(); return true;
    // Unmapped keys return false so the caller can handle them.
    default: return false;
    }
}

void GuideGrid::moveAlong(int delta)
{
    const QList<EpgEntry> list = programmes(m_row);
    const int target = m_index + delta;
    // Nothing moves along a row without a guide (m_index is -1), and nothing moves past either end
    // of the row.
    if (m_index < 0 || target < 0 || target >= list.size())
        return;
    const int oldRow = m_row;
    m_index = target;
    const EpgEntry &e = list.at(target);
    const QDateTime s = std::max(e.start, rowReach(m_row));
    const QDateTime t = std::min(e.stop, m_end);
    const QDateTime viewEnd = m_viewStart.addSecs(m_spanSecs);
    // At least half an hour of the programme (or all of a shorter one) in view, else the view jumps to
    // its slot.
    const qint64 shown = std::max(s, m_viewStart).secsTo(std::min(t, viewEnd));
    if (shown < std::min(kSlotSecs, s.secsTo(t)))
        setViewStart(delta < 0 && t.secsTo(m_viewStart) >= 0 ? slotStart(t.addSecs(-1)).addSecs(kSlotSecs - m_spanSecs)
                                                             : slotStart(s));
    // The anchor moves to the programme's visible start, so Up and Down then aim for that time.
    m_anchor = std::max(s, m_viewStart);
    focusMoved(oldRow);
}

void GuideGrid::moveToRow(int row)
{
    // With no rows the target clamps to 0.
    row = std::clamp(row, 0, std::max(0, rowCount() - 1));
    if (row == m_row)
        return;
    const int oldRow = m_row;
    const int step = row - m_row;
    m_row = row;
    // A move of a page or more scrolls the first row by the same step, so the focus keeps its
    // place on screen. Smaller moves leave scrolling to follow().
    if (std::abs(step) >= m_visibleRows) {
        // A page: the screen moves with the focus.
        const int first = std::clamp(m_firstRow + step, 0, std::max(0, rowCount() - m_visibleRows));
        if (first != m_firstRow) {
            m_firstRow = first;
            emit firstRowChanged();
        }
    }
    resolveIndex();
    focusMoved(oldRow);
}

// The programme of the focused row at the anchor time: the one that covers it, else the first after
// it, else the row's last.
void GuideGrid::resolveIndex()
{
    const QList<EpgEntry> list = programmes(m_row);
    // The default is the last entry, for when every programme ends before the anchor.
    m_index = list.isEmpty() ? -1 : int(list.size()) - 1;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).stop > m_anchor) {
            m_index = i;
            break;
        }
    }
    // The anchor stays: Down and Up again land on the same time, whatever lay between.
    if (const auto e = focusedProgramme()) {
        const QDateTime viewEnd = m_viewStart.addSecs(m_spanSecs);
        // The view jumps only when the focused programme lies wholly outside it.
        if (e->stop <= m_viewStart || e->start >= viewEnd)
            setViewStart(slotStart(std::max(e->start, rowReach(m_row))));
    }
}

void GuideGrid::focusMoved(int oldRow)
{
    follow();
    requestAround();
    // Only which cell is focused changed there: the rows keep their cells.
    if (oldRow != m_row && oldRow >= 0 && oldRow < rowCount())
        m_rowModel->refreshFocus(oldRow);
    if (m_row < rowCount())
        m_rowModel->refreshFocus(m_row);
    emit focusChanged();
    traceFocus();
}

// The grid keeps the keyboard focus itself, so the focus trace names the programme here.
void GuideGrid::traceFocus() const
{
    // The environment variable is read once, on the first trace.
    static const bool traced = !qEnvironmentVariableIsEmpty("VELKARAN_TRACE_FOCUS");
    if (traced)
        consoleLine(QStringLiteral("[GUIDE] at %1 · %2 · %3").arg(focusChannel(), focusTime(), focusTitle()));
}

// Keeps the focused row on screen.
void GuideGrid::follow()
{
    int first = m_firstRow;
    if (m_row < first)
        first = m_row;
    else if (m_row >= first + m_visibleRows)
        first = m_row - m_visibleRows + 1;
    // The clamp keeps the last page full and gives 0 when all rows fit.
    first = std::clamp(first, 0, std::max(0, rowCount() - m_visibleRows));
    if (first != m_firstRow) {
        m_firstRow = first;
        emit firstRowChanged();
    }
}

void GuideGrid::setViewStart(const QDateTime &start)
{
    // The latest start is the slot after the one holding m_end − span, so the view can run
    // slightly past m_end. The start is never earlier than the origin.
    const QDateTime latest = slotStart(m_end.addSecs(-m_spanSecs)).addSecs(kSlotSecs);
    QDateTime s = std::min(start, latest);
    s = std::max(s, m_origin);
    if (s == m_viewStart)
        return;
    m_viewStart = s;
    rebuildRuler();
    refreshRows(0, rowCount());
    emit viewChanged();
}

void GuideGrid::rebuildRuler()
{
    m_ruler.clear();
    const QDate today = m_clock.now().toLocalTime().date();
    // The slots cover one slot beyond the span, so the slot cut by the right edge still gets a
    // label.
    for (const QDateTime &slot : slotsBetween(m_viewStart, m_viewStart.addSecs(m_spanSecs + kSlotSecs))) {
        const QDate day = slot.toLocalTime().date();
        // The first slot and each midnight name their day.
        const bool newDay = m_ruler.isEmpty() || slot.toLocalTime().time() == QTime(0, 0);
        m_ruler << QVariantMap{{QStringLiteral("offset"), m_origin.secsTo(slot)},
                               {QStringLiteral("label"), slotLabel(slot.toLocalTime())},
                               {QStringLiteral("day"), newDay ? (day == today.addDays(1) ? QStringLiteral("Amanhã")
                                                                                        : CatchupDays::label(day, today))
                                                              : QString()}};
    }
}

void GuideGrid::refreshRows(int from, int to)
{
    // Bounds are clamped to the rows; refresh takes an inclusive last row, hence to − 1.
    from = std::max(0, from);
    to = std::min(rowCount(), to);
    if (from < to)
        m_rowModel->refresh(from, to - 1);
}

// ------------------------------------------------------------------ OK

void GuideGrid::activate()
{
    if (!m_open || m_row >= rowCount())
        return;
    const LiveChannel channel = m_rows.at(m_row);
    const auto e = focusedProgramme();
    // With no programme, or a programme on air, the channel plays live.
    if (!e || kindOf(*e) == Live) {
        consoleLine(QStringLiteral("[GUIDE] play %1").arg(channel.stream_id));
        emit playRequested(channel);
        return;
    }
    // Catch-up needs an ended programme, an archive channel, a catch-up player and a programme
    // that ends inside the reach. Any other non-live programme opens its details.
    if (kindOf(*e) == Ended && channel.tv_archive && m_catchup && e->stop > rowReach(m_row)) {
        consoleLine(QStringLiteral("[GUIDE] catch-up %1 at %2").arg(channel.stream_id).arg(e->start.toString(Qt::ISODate)));
        emit catchupRequested(channel, *e);
        return;
    }
    m_details = true;
    consoleLine(QStringLiteral("[GUIDE] details: ") + e->title);
    emit detailsChanged();
}

void GuideGrid::closeDetails()
{
    if (!m_details)
        return;
    m_details = false;
    emit detailsChanged();
}

void GuideGrid::clickedAt(int row, qint64 offsetSecs)
{
    // Clicks are ignored while details are shown.
    if (!m_open || row < 0 || row >= rowCount() || m_details)
        return;
    const int oldRow = m_row;
    m_row = row;
    // The anchor is set to the clicked time so resolveIndex picks the programme under the click.
    // activate() then acts on it as if OK were pressed.
    m_anchor = m_origin.addSecs(offsetSecs);
    resolveIndex();
    focusMoved(oldRow);
    activate();
}

// ------------------------------------------------------------------ loading

void GuideGrid::requestAround()
{
    if (m_open && !m_requestSoon.isActive())
        m_requestSoon.start();
}

void GuideGrid::requestNow()
{
    if (!m_open)
        return;
    // The window covers the rows in view plus kMarginRows on each side. For example, first row 10
    // with 8 visible gives rows 6 to 17.
    const int from = std::max(0, m_firstRow - kMarginRows);
    const int to = std::min(rowCount(), m_firstRow + m_visibleRows + kMarginRows);
    QSet<qint64> near;
    for (int i = from; i < to; ++i)
        near.insert(m_rows.at(i).stream_id);
    // A row scrolled far away drops its request while it still waits for its turn.
    for (auto it = m_wanted.begin(); it != m_wanted.end();) {
        if (!near.contains(it.key()))
            it = m_wanted.erase(it);
        else
            ++it;
    }
    for (int i = from; i < to; ++i) {
        const qint64 id = m_rows.at(i).stream_id;
        // Streams whose guide is already held or requested are skipped, so each stream is fetched
        // only once while its request is pending.
        if (!m_guides.contains(id) && !m_wanted.contains(id))
            launchGuarded(fetch(id), this);
    }
}

QCoro::Task<> GuideGrid::fetch(qint64 streamId)
{
    QPointer<GuideGrid> self(this);
    // m_wanted holds the only strong reference to the marker. Erasing the entry (on close, a
    // scroll away or destruction) destroys the marker and nulls stillWanted, which is handed to
    // getFullEpg.
    auto wanted = std::make_shared<QObject>();
    m_wanted.insert(streamId, wanted);
    QPointer<QObject> stillWanted(wanted.get());
    // The local reference is dropped so that erasing the hash entry really destroys the marker.
    wanted.reset();
    const QList<EpgEntry> guide = co_await m_xtream.getFullEpg(streamId, stillWanted.data());
    if (!self || !self->m_alive)
        co_return;
    // A request dropped from the queue answers with an empty list too: that is no guide to keep. One
    // that was already under way when its row went out of reach is kept all the same.
    if (!stillWanted && guide.isEmpty())
        co_return;
    // The entry is removed only if it is still present; a dropped request has already been erased.
    if (stillWanted)
        m_wanted.remove(streamId);
    // The guide is trimmed as for an archive row, the row kind passed true.
    const QDateTime from = rowStart(m_now, true);
    QList<EpgEntry> kept;
    for (const EpgEntry &e : guide) {
        if (e.stop > from && e.start < m_end)
            kept << e;
    }
    m_guides.insert(streamId, std::make_shared<const QList<EpgEntry>>(std::move(kept)));
    // A closed grid keeps the guide but has no rows to redraw.
    if (!m_open)
        co_return;
    // Every row in the request window with this stream id is updated.
    for (int i = std::max(0, m_firstRow - kMarginRows), n = std::min(rowCount(), m_firstRow + m_visibleRows + kMarginRows);
         i < n; ++i) {
        if (m_rows.at(i).stream_id != streamId)
            continue;
        // The focused row had index -1 on its placeholder, so the index is worked out again now
        // that programmes exist.
        if (i == m_row) {
            // The focus moves from the placeholder onto a programme of the row.
            resolveIndex();
            emit focusChanged();
            traceFocus();
        }
        refreshRows(i, i + 1);
    }
}
