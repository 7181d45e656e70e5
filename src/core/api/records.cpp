/*
 * Holds the clock-based overloads and the lookups of the catalogue records; each clock overload
 * reads the time once and defers to the overload taking seconds or a date-time, so the rules live
 * in one place.
 */
#include "api/records.h"

#include "platform/clock.h"

namespace {
qint64 nowSecs(const Clock &clock)
{
    return clock.now().toSecsSinceEpoch();
}
} // namespace

bool VodStream::isNew(const Clock &clock) const
{
    return isNew(nowSecs(clock));
}

bool SeriesStream::isNew(const Clock &clock) const
{
    return isNew(nowSecs(clock));
}

QStringList SeriesDetail::seasonKeys() const
{
    QStringList keys;
    keys.reserve(episodes.size());
    for (const auto &season : episodes)
        keys.append(season.first);
    return keys;
}

QList<Episode> SeriesDetail::episodesOf(const QString &season) const
{
    for (const auto &entry : episodes) {
        if (entry.first == season)
            return entry.second;
    }
    return {};
}

bool AccountInfo::isAuthenticated() const
{
    // The status compares case-insensitively, so "Active" and "ACTIVE" count too.
    return auth && status.toLower() == QLatin1String("active");
}

std::optional<qint64> AccountInfo::daysUntilExpiry(const QDateTime &now) const
{
    if (!exp_date)
        return std::nullopt;
    const qint64 ms = now.msecsTo(*exp_date);
    // 36 hours left gives 1; an expiry 12 hours past gives 0, not -1.
    return ms / (86400LL * 1000); // C++ division truncates toward zero
}

bool AccountInfo::isExpired(const QDateTime &now) const
{
    const auto days = daysUntilExpiry(now);
    // Because of the truncation, an account counts as expired only once a full day has passed
    // since exp_date.
    return days && *days < 0;
}

bool AccountInfo::isExpiringSoon(const QDateTime &now) const
{
    const auto days = daysUntilExpiry(now);
    // Negative counts pass too, so an expired account is also expiring soon; no expiry date gives
    // false.
    return days && *days <= 5;
}

std::optional<qint64> AccountInfo::daysUntilExpiry(const Clock &clock) const
{
    return daysUntilExpiry(clock.now());
}

bool AccountInfo::isExpired(const Clock &clock) const
{
    return isExpired(clock.now());
}

bool AccountInfo::isExpiringSoon(const Clock &clock) const
{
    return isExpiringSoon(clock.now());
}
