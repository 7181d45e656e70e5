/*
 * Date helpers for the catch-up calendar; they keep no state.
 */
#include "catchup_days.h"

#include <algorithm>

namespace CatchupDays {

QList<QDate> lastDays(const QDate &today)
{
    QList<QDate> days;
    // Gives today, today−1, and so on down to today−6.
    for (int i = 0; i < kDayCount; ++i)
        days << today.addDays(-i);
    return days;
}

QDateTime startOf(const QDate &day)
{
    // startOfDay also copes with zones whose clocks skip midnight itself.
    return day.startOfDay();
}

QDateTime endOf(const QDate &day)
{
    return day.addDays(1).startOfDay();
}

QString label(const QDate &day, const QDate &today)
{
    if (day == today)
        return QStringLiteral("Hoje");
    if (day == today.addDays(-1))
        return QStringLiteral("Ontem");
    // Qt numbers weekdays from 1 (Monday) to 7 (Sunday), hence the −1.
    static const char *const names[] = {"Seg", "Ter", "Qua", "Qui", "Sex", "Sáb", "Dom"};
    return QString::fromUtf8(names[day.dayOfWeek() - 1]);
}

QString dateText(const QDate &day)
{
    return day.toString(QStringLiteral("dd/MM"));
}

QList<EpgEntry> programmesOf(const QList<EpgEntry> &guide, const QDate &day)
{
    const QDateTime from = startOf(day);
    const QDateTime to = endOf(day);
    QList<EpgEntry> out;
    for (const EpgEntry &e : guide) {
        // The overlap is half-open, so a programme ending exactly at midnight stays out of the
        // next day. The stable sort keeps guide order for equal starts.
        if (e.start < to && e.stop > from)
            out << e;
    }
    std::stable_sort(out.begin(), out.end(), [](const EpgEntry &a, const EpgEntry &b) { return a.start < b.start; });
    return out;
}

} // namespace CatchupDays
