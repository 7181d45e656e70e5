#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class Clock;
class SecureStorageHelper;

// Input of getNewEpisodesMap: a series and its last_modified time (Unix seconds).
struct SeriesFollowInfo
{
    qint64 seriesId = 0;
    qint64 lastModified = 0;
};

// Followed series ("velkaran_following", ids in the order followed) and when the user last looked at
// each ("velkaran_following_lastseen", object of series id text -> Unix seconds).
// Calls run to their end without waiting (the store is synchronous), so toggles and marks never
// interleave their read-change-write.
class FollowingService
{
public:
    static constexpr const char *kKey = "velkaran_following";
    static constexpr const char *kLastSeenKey = "velkaran_following_lastseen";

    FollowingService(SecureStorageHelper &store, const Clock &clock) : m_store(store), m_clock(clock) {}

    QList<qint64> getFollowing() const;
    // True when the store holds the change.
    bool toggleFollowing(qint64 seriesId);
    // Sets the series' last-seen time to now; writes nothing when the stored value is not an object.
    void markAsSeen(qint64 seriesId);
    std::optional<qint64> getLastSeen(qint64 seriesId) const;
    bool hasNewEpisodes(qint64 seriesId, qint64 lastModified) const;
    QMap<qint64, bool> getNewEpisodesMap(const QList<SeriesFollowInfo> &series) const;

    const SecureStorageHelper &store() const { return m_store; }

private:
    SecureStorageHelper &m_store;
    const Clock &m_clock;
};
