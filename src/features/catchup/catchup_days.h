#pragma once

#include "api/epg_entry.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// The calendar of the catch-up browser. A day is a calendar date and runs from its local midnight to
// the next date's: around a change of the clocks a day has 23 or 25 hours, and "midnight minus 24
// hours" would land an hour off the date it names.
namespace CatchupDays {

inline constexpr int kDayCount = 7;

// Today first, then the six dates before it.
QList<QDate> lastDays(const QDate &today);

QDateTime startOf(const QDate &day);
QDateTime endOf(const QDate &day);

// "Hoje", "Ontem", else the weekday's abbreviation ("Seg" ... "Dom").
QString label(const QDate &day, const QDate &today);
// "07/03"
QString dateText(const QDate &day);

// The programmes that overlap the day (one across midnight belongs to both days), by start.
QList<EpgEntry> programmesOf(const QList<EpgEntry> &guide, const QDate &day);

} // namespace CatchupDays
