/*
 * Ranks a movie catalogue against the movie being watched. Each movie except the current one gets
 * a score: a bonus for the same category, minus a penalty taken from the movie entries of the
 * watch history. firstOf then partially sorts the candidates to keep the best kMaxResults. When
 * fewer than three movies score above zero, recentFallback ranks by added date instead and leaves
 * out finished movies.
 */
#include "data/recommendations_service.h"

#include "data/watch_history_service.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr int kSameCategory = 100;
constexpr int kFinishedPenalty = 200;
constexpr int kStartedPenalty = 100;

struct Scored
{
    int score;
    qint64 added;
    qsizetype index; // position in the catalogue: keeps equal movies in a stable order
};

// Score descending, then added descending.
bool better(const Scored &a, const Scored &b)
{
    if (a.score != b.score)
        return a.score > b.score;
    if (a.added != b.added)
        return a.added > b.added;
    // The catalogue index breaks the last tie, so the order is strict and the same input always
    // gives the same result.
    return a.index < b.index;
}

// History ids are stream ids as decimal text; anything else can never match a movie.
std::optional<qint64> streamIdOf(const QString &id)
{
    bool ok = false;
    const qint64 value = id.toLongLong(&ok, 10);
    // The round trip rejects text that parses but is not in plain form: "007" and "+7" fail, "7"
    // passes. Episode ids such as "12_1_3" fail to parse at all.
    if (!ok || QString::number(value) != id)
        return std::nullopt;
    return value;
}

QList<VodStream> firstOf(const QList<VodStream> &catalogue, std::vector<Scored> &candidates)
{
    const auto count = std::min<std::size_t>(candidates.size(), RecommendationsService::kMaxResults);
    // Only the first count positions get ordered; for example, 25 candidates leave 10 sorted best
    // first and 15 in unspecified order.
    std::partial_sort(candidates.begin(), candidates.begin() + std::ptrdiff_t(count), candidates.end(), better);
    QList<VodStream> result;
    result.reserve(qsizetype(count));
    for (std::size_t i = 0; i < count; ++i)
        result.append(catalogue.at(candidates[i].index));
    return result;
}

} // namespace

QList<VodStream> RecommendationsService::recommend(const QList<VodStream> &catalogue, const VodStream &current) const
{
    if (catalogue.isEmpty())
        return {};

    ProgressIndex history;
    for (const WatchHistoryItem &item : m_history.getHistory()) {
        if (item.type != WatchItemType::movie)
            continue;
        if (const auto id = streamIdOf(item.id))
            history.insert(*id, item.progress());
    }

    const QString &category = current.category_id;
    const bool hasCategory = !category.isEmpty();
    std::vector<Scored> candidates;
    candidates.reserve(std::size_t(catalogue.size()));
    qsizetype positive = 0;
    for (qsizetype i = 0; i < catalogue.size(); ++i) {
        const VodStream &movie = catalogue.at(i);
        if (movie.stream_id == current.stream_id)
            continue;
        // Worked scores: same category and unseen gives 100; same category at 50% gives 0; same
        // category past 95% gives -100; another category and started gives -100. The thresholds
        // are strict, so exactly 5% counts as unseen.
        int score = hasCategory && movie.category_id == category ? kSameCategory : 0;
        if (!history.isEmpty()) {
            const auto seen = history.constFind(movie.stream_id);
            if (seen != history.constEnd()) {
                if (*seen > 0.95)
                    score -= kFinishedPenalty;
                else if (*seen > 0.05)
                    score -= kStartedPenalty;
            }
        }
        // Only same-category movies that are not started count toward the three needed.
        if (score > 0)
            ++positive;
        candidates.push_back({score, movie.added, i});
    }

    if (candidates.empty())
        return {};
    if (positive < 3)
        return recentFallback(catalogue, current, history);
    return firstOf(catalogue, candidates);
}

QList<VodStream> RecommendationsService::recentFallback(const QList<VodStream> &catalogue, const VodStream &current,
                                                        const ProgressIndex &history)
{
    std::vector<Scored> candidates;
    candidates.reserve(std::size_t(catalogue.size()));
    for (qsizetype i = 0; i < catalogue.size(); ++i) {
        const VodStream &movie = catalogue.at(i);
        if (movie.stream_id == current.stream_id)
            continue;
        const auto seen = history.constFind(movie.stream_id);
        // Finished movies are dropped outright here; started ones stay, and everything is ordered
        // by added date, then catalogue position.
        if (seen != history.constEnd() && *seen > 0.95)
            continue;
        candidates.push_back({0, movie.added, i});
    }
    return firstOf(catalogue, candidates);
}
