#pragma once

#include "api/records.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// What the series screens say about episodes, and the play order they share.
namespace SeriesEpisodes {

// The title, or "Episódio " + number when the server sent none.
QString title(const Episode &episode);
// "T" + season + " E" + number: T1 E5.
QString label(const Episode &episode);
// The season keys in plain text order (a key "10" comes before "2"); keys that are not numbers sort the same way.
QStringList seasonsInTextOrder(const SeriesDetail &detail);
// Every episode, season after season in text order, each season in the server's order.
QList<Episode> playlist(const SeriesDetail &detail);
// The first position of the episode id in the list, or -1.
int indexOf(const QList<Episode> &list, const QString &episodeId);
// The episode form of the stream address; "mp4" when the server gave no extension.
QString address(const XtreamCredentials &line, const Episode &episode);

} // namespace SeriesEpisodes

// What an episode player is opened with; the next one is made from it by position.
struct EpisodePlayerArgs
{
    QString address;
    QString seriesName;
    Episode episode;
    QString historyId;
    QString cover;
    QString label;
    QList<Episode> episodes; // the whole series in play order
    int index = 0;
    XtreamCredentials line;
    qint64 seriesId = 0;

    // For episodes[at] of the same series; the caller checks that `at` is inside the list.
    EpisodePlayerArgs forIndex(int at) const;
    // For the chosen episode of a playlist; index is -1 when the id is not in it.
    static EpisodePlayerArgs make(const SeriesStream &series, const QList<Episode> &playlist, const Episode &episode,
                                  const XtreamCredentials &line);
};

Q_DECLARE_METATYPE(EpisodePlayerArgs)
