#include "live/guide_timeline.h"

#include <QTimeZone>

namespace GuideTimeline {

namespace {
QDateTime atSecs(qint64 secs, const QDateTime &like)
{
    if (like.timeSpec() == Qt::TimeZone)
        return QDateTime::fromSecsSinceEpoch(secs, like.timeZone());
    return QDateTime::fromSecsSinceEpoch(secs, like.timeSpec(), like.offsetFromUtc());
}
} // namespace

QDateTime slotStart(const QDateTime &t)
{
    // Floor on the wall clock, then back to real time with the same offset: the clocks change on a
    // whole hour, so the slot and t share their offset.
    const qint64 offset = t.offsetFromUtc();
    const qint64 wall = t.toSecsSinceEpoch() + offset;
    const qint64 floored = wall - (((wall % kSlotSecs) + kSlotSecs) % kSlotSecs);
    return atSecs(floored - offset, t);
}

QDateTime rowStart(const QDateTime &now, bool archive)
{
    if (!archive)
        return slotStart(now).addSecs(-kBackSecs);
    const QDate oldest = now.date().addDays(-(kArchiveDays - 1));
    if (now.timeSpec() == Qt::TimeZone)
        return QDateTime(oldest, QTime(0, 0), now.timeZone());
    return QDateTime(oldest, QTime(0, 0), now.timeSpec(), now.offsetFromUtc());
}

QDateTime windowEnd(const QDateTime &now)
{
    return slotStart(now.addSecs(kAheadSecs)).addSecs(kSlotSecs);
}

QList<QDateTime> slotsBetween(const QDateTime &from, const QDateTime &to)
{
    QList<QDateTime> out;
    for (QDateTime s = slotStart(from); s < to; s = s.addSecs(kSlotSecs))
        out << s;
    return out;
}

QString slotLabel(const QDateTime &t)
{
    return t.toString(QStringLiteral("HH:mm"));
}

} // namespace GuideTimeline
