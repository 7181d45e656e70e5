#pragma once

#include "api/records.h"

#include <QHash>
#include <QList>

class WatchHistoryService;

// Up to ten movies to suggest near the end of a movie: same category first, movies already started
// or finished go down, newer movies win ties; too few category matches fall back to the newest.
// Keeps no state. Only the best ten are ordered, so a catalogue of 100,000 costs one pass.
class RecommendationsService
{
public:
    static constexpr int kMaxResults = 10;

    explicit RecommendationsService(const WatchHistoryService &history) : m_history(history) {}

    // Best first; never contains the current movie (by stream_id).
    QList<VodStream> recommend(const QList<VodStream> &catalogue, const VodStream &current) const;

private:
    // stream_id -> progress of the movie entries of the history.
    using ProgressIndex = QHash<qint64, double>;
    static QList<VodStream> recentFallback(const QList<VodStream> &catalogue, const VodStream &current,
                                           const ProgressIndex &history);

    const WatchHistoryService &m_history;
};
