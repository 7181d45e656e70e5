/*
 * For each followed series, finds the earliest-added episode that came after the series' last-seen
 * mark and is not watched, and labels it with a badge. getFollowingWithNewEpisodes returns a
 * recent kept result, or makes concurrent callers share one running Computation, or else runs
 * compute. compute fetches the series catalogue and the details of each followed series through
 * XtreamService. pickNewEpisodes then filters each series' episodes against its mark and the watch
 * history. A series with no mark is marked with the current time, so its earlier episodes are not
 * reported.
 */
#include "data/following_new_episodes_service.h"

#include "api/xtream_service.h"
#include "data/following_service.h"
#include "data/watch_history_service.h"
#include "platform/clock.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cmath>
#include <vector>

FollowingNewEpisodesService::FollowingNewEpisodesService(XtreamService &xtream, FollowingService &following,
                                                         const WatchHistoryService &history, const Clock &clock,
                                                         QObject *parent)
    : QObject(parent), m_xtream(xtream), m_following(following), m_history(history), m_clock(clock)
{
}

// QCoro 0.8 moves from an lvalue given to co_return: shared values are returned as explicit copies.
QCoro::Task<FollowingNewEpisodesResult> FollowingNewEpisodesService::getFollowingWithNewEpisodes()
{
    using namespace std::chrono;
    using Result = FollowingNewEpisodesResult;
    // A kept result younger than kCacheLifetime on the injected clock is returned without any
    // request.
    const Kept *kept = m_lastResult.get(m_following.store());
    if (kept && m_clock.nowMs() - kept->computedAtMs < duration_cast<milliseconds>(kCacheLifetime).count())
        co_return Result{kept->episodes, std::nullopt};

    // Each waiter wakes on every computationFinished and loops until its own Computation is done,
    // then copies that result, failure included.
    if (m_running) {
        const std::shared_ptr<Computation> running = m_running;
        while (!running->done)
            co_await qCoro(this, &FollowingNewEpisodesService::computationFinished);
        co_return Result(running->result);
    }

    const auto running = std::make_shared<Computation>();
    // m_running is set before the first suspension, so callers arriving during the requests join
    // this run.
    m_running = running;
    // The store generation is noted before awaiting, so that a reset during the computation can be
    // detected afterwards.
    const quint64 generation = m_following.store().generation();
    QPointer<FollowingNewEpisodesService> self(this);
    try {
        running->result.episodes = co_await compute();
    } catch (const std::exception &error) {
        running->result = {{}, QString::fromUtf8(error.what())};
    } catch (...) {
        running->result = {{}, QStringLiteral("unknown error")};
    }
    running->done = true;
    // If the service was destroyed during the await, its members are left untouched and nothing is
    // kept or emitted.
    if (self) {
        m_running.reset();
        // A result computed across a reset of the store belongs to what was there before.
        if (!running->result.failure && generation == m_following.store().generation())
            m_lastResult.set(m_following.store(), Kept{running->result.episodes, m_clock.nowMs()});
        emit computationFinished();
    }
    co_return Result(running->result);
}

void FollowingNewEpisodesService::clearCache()
{
    m_lastResult = {};
}

QCoro::Task<QList<FollowingNewEpisode>> FollowingNewEpisodesService::compute()
{
    const QList<qint64> followedIds = m_following.getFollowing();
    if (followedIds.isEmpty())
        co_return {};
    const QSet<qint64> followed(followedIds.cbegin(), followedIds.cend());

    QPointer<FollowingNewEpisodesService> self(this);
    const QList<SeriesStream> all = co_await m_xtream.getSeries();
    if (!self)
        co_return {};
    QList<SeriesStream> kept;
    for (const SeriesStream &series : all) {
        if (followed.contains(series.series_id))
            kept.append(series);
    }
    if (kept.isEmpty())
        co_return {};

    QSet<QString> watched;
    for (const WatchHistoryItem &item : m_history.getHistory()) {
        if (item.type == WatchItemType::episode && item.progress() >= kWatchedProgress)
            watched.insert(item.id);
    }

    // All requests go out at once (tasks start eagerly); then each is awaited in turn.
    std::vector<QCoro::Task<SeriesDetail>> requests;
    requests.reserve(std::size_t(kept.size()));
    for (const SeriesStream &series : std::as_const(kept))
        requests.push_back(m_xtream.getSeriesDetail(series.series_id));
    QList<SeriesDetail> details;
    details.reserve(kept.size());
    // The details are appended in the order of kept, which lets pickNewEpisodes pair entries by
    // index.
    for (auto &request : requests)
        details.append(co_await std::move(request));
    if (!self)
        co_return {};

    co_return pickNewEpisodes(kept, details, watched, [this](qint64 id) { return lastSeenOrMark(id); });
}

qint64 FollowingNewEpisodesService::lastSeenOrMark(qint64 seriesId)
{
    if (const std::optional<qint64> seen = m_following.getLastSeen(seriesId))
        return *seen;
    m_following.markAsSeen(seriesId);
    // A series without a mark is marked now, and the current time is returned in whole seconds, so
    // 1234567 ms gives 1234.
    return qint64(std::floor(double(m_clock.nowMs()) / 1000.0));
}

QList<FollowingNewEpisode> FollowingNewEpisodesService::pickNewEpisodes(const QList<SeriesStream> &series,
                                                                        const QList<SeriesDetail> &details,
                                                                        const QSet<QString> &watched,
                                                                        const std::function<qint64(qint64)> &lastSeen)
{
    QList<FollowingNewEpisode> found;
    for (qsizetype i = 0; i < series.size(); ++i) {
        const SeriesStream &show = series.at(i);
        // lastSeen runs before the details check, so a series whose details are missing is still
        // marked.
        const qint64 seen = lastSeen(show.series_id);
        if (i >= details.size())
            continue;
        const Episode *best = nullptr;
        for (const auto &season : details.at(i).episodes) {
            for (const Episode &episode : season.second) {
                if (episode.added <= seen)
                    continue;
                if (watched.contains(episodeHistoryId(show.series_id, episode.season, episode.episode_num)))
                    continue;
                // The smallest added time wins; with equal times, the first episode met is kept.
                if (!best || episode.added < best->added)
                    best = &episode;
            }
        }
        if (best)
            found.append({show, *best, formatBadge(*best)});
    }
    // Newest series modification first; stable_sort keeps the catalogue order for equal values.
    std::stable_sort(found.begin(), found.end(), [](const FollowingNewEpisode &a, const FollowingNewEpisode &b) {
        return a.series.last_modified > b.series.last_modified;
    });
    return found;
}

QString FollowingNewEpisodesService::formatBadge(const Episode &episode)
{
    bool ok = false;
    // A numeric season is zero-padded to two digits ("3" gives "03", "012" gives "12"); other text
    // is left-padded with '0'. Season "3" with episode 7 gives "Ep. novo T03EP07".
    const qint64 seasonNumber = episode.season.toLongLong(&ok, 10);
    const QString season = ok ? QStringLiteral("%1").arg(seasonNumber, 2, 10, QLatin1Char('0'))
                              : episode.season.rightJustified(2, QLatin1Char('0'));
    return QStringLiteral("Ep. novo T") + season + QStringLiteral("EP")
        + QStringLiteral("%1").arg(episode.episode_num, 2, 10, QLatin1Char('0'));
}
