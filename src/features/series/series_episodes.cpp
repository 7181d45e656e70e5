/*
 * Formats episode labels and titles, orders season keys, and builds the playlist and stream
 * addresses that the series screens and the episode player share. playlist joins the seasons in
 * the order given by seasonsInTextOrder, so a position in it, such as EpisodePlayerArgs::index,
 * follows that order. make and forIndex fill the same per-episode fields from one episode.
 */
#include "series_episodes.h"

#include "api/stream_addresses.h"
#include "data/watch_history_service.h"

#include <algorithm>

namespace SeriesEpisodes {

QString title(const Episode &episode)
{
    return episode.title.isEmpty() ? QStringLiteral("Episódio ") + QString::number(episode.episode_num) : episode.title;
}

QString label(const Episode &episode)
{
    return QStringLiteral("T") + episode.season + QStringLiteral(" E") + QString::number(episode.episode_num);
}

QStringList seasonsInTextOrder(const SeriesDetail &detail)
{
    QStringList keys = detail.seasonKeys();
    // QString's operator< compares UTF-16 code units, which is why "10" sorts before "2". The
    // stable sort keeps equal keys in the order seasonKeys returned them.
    std::stable_sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) { return a < b; });
    return keys;
}

QList<Episode> playlist(const SeriesDetail &detail)
{
    QList<Episode> all;
    for (const QString &key : seasonsInTextOrder(detail))
        all += detail.episodesOf(key);
    return all;
}

int indexOf(const QList<Episode> &list, const QString &episodeId)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).id == episodeId)
            return i;
    return -1;
}

QString address(const XtreamCredentials &line, const Episode &episode)
{
    const QString extension = episode.container_extension.isEmpty() ? QStringLiteral("mp4") : episode.container_extension;
    return StreamAddress::episode(line, episode.id, extension);
}

} // namespace SeriesEpisodes

EpisodePlayerArgs EpisodePlayerArgs::forIndex(int at) const
{
    // Starts from a copy, so the playlist, credentials, name and cover carry over and only the
    // fields tied to the episode are recomputed.
    EpisodePlayerArgs next = *this;
    next.index = at;
    next.episode = episodes.at(at);
    next.address = SeriesEpisodes::address(line, next.episode);
    next.historyId = episodeHistoryId(seriesId, next.episode.season, next.episode.episode_num);
    next.label = SeriesEpisodes::label(next.episode);
    return next;
}

EpisodePlayerArgs EpisodePlayerArgs::make(const SeriesStream &series, const QList<Episode> &playlist,
                                          const Episode &episode, const XtreamCredentials &line)
{
    EpisodePlayerArgs a;
    a.seriesName = series.name;
    a.cover = series.cover;
    a.episodes = playlist;
    a.line = line;
    a.seriesId = series.series_id;
    a.episode = episode;
    // When the id is not in the playlist this is -1, while the other fields still describe the
    // episode.
    a.index = SeriesEpisodes::indexOf(playlist, episode.id);
    a.address = SeriesEpisodes::address(line, episode);
    // Built from series id, season and episode number, the same inputs EpisodeRowModel uses to
    // look up watched progress.
    a.historyId = episodeHistoryId(series.series_id, episode.season, episode.episode_num);
    a.label = SeriesEpisodes::label(episode);
    return a;
}
