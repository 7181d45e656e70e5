#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// The time axis of the programme grid. Slots are half hours of the wall clock of the given time's
// zone, laid on real time: around a change of the clocks a slot label repeats (autumn) or is skipped
// (spring), and every slot keeps its 30 real minutes, so positions stay linear in time.
namespace GuideTimeline {

inline constexpr qint64 kSlotSecs = 30 * 60;
// How far the grid reaches from now: back for every channel, ahead, and back for archive channels
// (whole days, today included, like the catch-up browser).
inline constexpr qint64 kBackSecs = 2 * 3600;
inline constexpr qint64 kAheadSecs = 24 * 3600;
inline constexpr int kArchiveDays = 7;

// The start of the half hour of the wall clock that holds t, in t's zone.
QDateTime slotStart(const QDateTime &t);
// The first moment a row may show: two hours before now's slot, or for a channel with an archive the
// midnight that starts the oldest of the catch-up days.
QDateTime rowStart(const QDateTime &now, bool archive);
// The end of the slot that holds now + 24 hours.
QDateTime windowEnd(const QDateTime &now);
// The earliest row start of all: where the grid's time axis begins.
inline QDateTime origin(const QDateTime &now) { return rowStart(now, true); }
// The slot starts in [from, to), from's slot first.
QList<QDateTime> slotsBetween(const QDateTime &from, const QDateTime &to);
// "HH:mm" on the wall clock of t's zone.
QString slotLabel(const QDateTime &t);

} // namespace GuideTimeline
