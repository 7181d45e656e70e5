/*
 * Keeps the followed-series id list and a last-seen time per series in the secure store, and
 * answers whether a series changed since it was last seen. Each call reads the store afresh.
 * readLastSeen sorts the last-seen value into three states, and every caller treats an unreadable
 * value conservatively: markAsSeen writes nothing, getLastSeen gives none, and hasNewEpisodes
 * answers false.
 */
#include "data/following_service.h"

#include "data/user_data_json.h"
#include "platform/clock.h"
#include "storage/secure_storage_helper.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// absent means the key holds no value; unreadable covers both a failed read and stored text that
// is not a JSON object.
enum class LastSeenState { absent, object, unreadable };

struct LastSeen
{
    LastSeenState state = LastSeenState::absent;
    QJsonObject object;
};

// A failed read is unreadable and a missing value is absent. Only a JSON object becomes object, so
// an array or invalid text also counts as unreadable.
LastSeen readLastSeen(SecureStorageHelper &store)
{
    const StoreRead raw = store.safeRead(QLatin1String(FollowingService::kLastSeenKey));
    if (!raw.ok())
        return {LastSeenState::unreadable, {}};
    if (!raw.value)
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(raw.value->toUtf8());
    if (!doc.isObject())
        return {LastSeenState::unreadable, {}};
    return {LastSeenState::object, doc.object()};
}

} // namespace

QList<qint64> FollowingService::getFollowing() const
{
    return UserDataJson::readIdList(m_store, QLatin1String(kKey));
}

bool FollowingService::toggleFollowing(qint64 seriesId)
{
    return UserDataJson::toggleId(m_store, QLatin1String(kKey), seriesId);
}

void FollowingService::markAsSeen(qint64 seriesId)
{
    LastSeen lastSeen = readLastSeen(m_store);
    if (lastSeen.state == LastSeenState::unreadable)
        return;
    // Floors milliseconds to whole Unix seconds, the unit lastModified uses; for example, 12999 ms
    // becomes 12.
    const qint64 nowSeconds = qint64(std::floor(double(m_clock.nowMs()) / 1000.0));
    lastSeen.object.insert(QString::number(seriesId), nowSeconds);
    // The whole object is written back, so the entries of other series read above are kept.
    m_store.safeWrite(QLatin1String(kLastSeenKey),
                      QString::fromUtf8(QJsonDocument(lastSeen.object).toJson(QJsonDocument::Compact)));
}

std::optional<qint64> FollowingService::getLastSeen(qint64 seriesId) const
{
    const LastSeen lastSeen = readLastSeen(m_store);
    if (lastSeen.state != LastSeenState::object)
        return std::nullopt;
    const QJsonValue value = lastSeen.object.value(QString::number(seriesId));
    // An integer is accepted either as a stored number or as base-10 text such as "42"; anything
    // else gives none.
    if (UserDataJson::isInteger(value))
        return value.toInteger();
    if (value.isString()) {
        bool ok = false;
        const qint64 parsed = value.toString().toLongLong(&ok, 10);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

bool FollowingService::hasNewEpisodes(qint64 seriesId, qint64 lastModified) const
{
    const LastSeen lastSeen = readLastSeen(m_store);
    // With no last-seen object at all, every series counts as new.
    if (lastSeen.state == LastSeenState::absent)
        return true;
    if (lastSeen.state == LastSeenState::unreadable)
        return false;
    const QJsonValue value = lastSeen.object.value(QString::number(seriesId));
    if (value.isUndefined())
        return true;
    if (!UserDataJson::isInteger(value))
        return false;
    // The comparison is strict, so a series seen in the same second it was modified is not new.
    return value.toInteger() < lastModified;
}

// Each entry reads the store again through hasNewEpisodes. A repeated seriesId keeps a single map
// entry.
QMap<qint64, bool> FollowingService::getNewEpisodesMap(const QList<SeriesFollowInfo> &series) const
{
    QMap<qint64, bool> result;
    for (const SeriesFollowInfo &info : series)
        result.insert(info.seriesId, hasNewEpisodes(info.seriesId, info.lastModified));
    return result;
}
