#pragma once

#include "api/records.h"
#include "data/parental_service.h"
#include "data/watch_history_service.h"

#include <QList>
#include <QSet>
#include <QString>

// The six catalogue lists the kids home picks from.
struct KidsCatalogue
{
    QList<VodCategory> vodCategories;
    QList<VodStream> movies;
    QList<SeriesCategory> seriesCategories;
    QList<SeriesStream> series;
    QList<LiveCategory> liveCategories;
    QList<LiveChannel> channels;
};

// What the kids home shows, each list already cut to its length.
struct KidsContent
{
    static constexpr int kRowLimit = 10;

    QList<WatchHistoryItem> continueWatching;
    QList<LiveChannel> channels;
    QList<VodStream> movies;
    QList<SeriesStream> series;
};

namespace KidsPicker {

// Movies and series of kid-allowed categories (newest first), channels with a children's name in an
// allowed language, and the history items that belong to them.
KidsContent pick(const KidsCatalogue &catalogue, const ParentalConfig &config, const QSet<QString> &languages,
                 const QList<WatchHistoryItem> &history, const XtreamCredentials &line);

// "Bom dia!" before noon, "Boa tarde!" until 19:00, "Boa noite!" after.
QString greeting(int hour);

// The tile's second line under a continue-watching tile: "37% visto".
QString progressText(const WatchHistoryItem &item);

} // namespace KidsPicker
