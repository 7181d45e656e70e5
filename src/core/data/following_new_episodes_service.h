#pragma once

#include "api/records.h"
#include "storage/secure_storage_helper.h"

#include <QObject>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class FollowingService;
class WatchHistoryService;
class XtreamService;

// A followed series with an episode the user has not seen yet.
struct FollowingNewEpisode
{
    SeriesStream series;
    Episode episode;
    QString badge; // "Ep. novo T01EP05"
};

// What getFollowingWithNewEpisodes hands back: the list, or why the computation failed.
struct FollowingNewEpisodesResult
{
    QList<FollowingNewEpisode> episodes;
    std::optional<QString> failure; // set when the computation failed (episodes is then empty)
};

// For the home tab: the followed series with a new episode, computed at most once at a time (all
// callers meanwhile share that one computation) and kept for five minutes, or until the store is
// reset (a sign-out must not show the next account the previous one's series).
//
//     const FollowingNewEpisodesResult found = co_await newEpisodes.getFollowingWithNewEpisodes();
//     if (found.failure) ... log it, show nothing ...
//
// Failed requests only give fewer results. A failure of the computation itself reaches every
// caller waiting on it as `failure` (never as an exception: QCoro 0.8's waitFor and connect do not
// survive a throwing task), is not cached, and the next call computes again.
class FollowingNewEpisodesService : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kCacheLifetime{300};
    static constexpr double kWatchedProgress = 0.8;

    FollowingNewEpisodesService(XtreamService &xtream, FollowingService &following,
                                const WatchHistoryService &history, const Clock &clock, QObject *parent = nullptr);

    QCoro::Task<FollowingNewEpisodesResult> getFollowingWithNewEpisodes();
    // Forgets the last result, so that the next call computes afresh.
    void clearCache();

    static QString formatBadge(const Episode &episode);

    // Steps after the requests: for each kept series (with its detail at the same position) the
    // earliest-added episode that is later than the series' last-seen time and not watched, sorted
    // by the series' last_modified, newest first. lastSeen is asked once per series, in order.
    static QList<FollowingNewEpisode> pickNewEpisodes(const QList<SeriesStream> &series,
                                                      const QList<SeriesDetail> &details,
                                                      const QSet<QString> &watched,
                                                      const std::function<qint64(qint64)> &lastSeen);

signals:
    void computationFinished();

protected:
    // One whole computation (the cache and the sharing between callers are around it); may throw.
    virtual QCoro::Task<QList<FollowingNewEpisode>> compute();

private:
    struct Computation
    {
        bool done = false;
        FollowingNewEpisodesResult result;
    };

    // The stored last-seen time, or now (stored for next time) for a series never seen.
    qint64 lastSeenOrMark(qint64 seriesId);

    XtreamService &m_xtream;
    FollowingService &m_following;
    const WatchHistoryService &m_history;
    const Clock &m_clock;
    struct Kept
    {
        QList<FollowingNewEpisode> episodes;
        qint64 computedAtMs = 0;
    };
    StoreBound<Kept> m_lastResult;
    std::shared_ptr<Computation> m_running;
};
