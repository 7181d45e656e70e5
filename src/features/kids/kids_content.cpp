/*
 * Builds the kids home content from the catalogue. Movies and series come from categories the
 * parental config allows for kids, newest first; live channels must pass the kid-channel name
 * check and have a detected language in the given set. The continue-watching row keeps history
 * entries in their order: movies matched by fragments of their stream addresses, other items by
 * their title or subtitle. The movie, series and continue-watching rows are cut to
 * KidsContent::kRowLimit, while channels are not. greeting and progressText format texts for the
 * same screen.
 */
#include "kids_content.h"

#include "api/stream_addresses.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace KidsPicker {

namespace {

template<typename Category>
QSet<QString> kidCategoryIds(const QList<Category> &categories, const ParentalConfig &config)
{
    QSet<QString> ids;
    for (const Category &c : categories)
        if (config.isKidAllowed(c.category_id, c.category_name))
            ids.insert(c.category_id);
    return ids;
}

// The address fragment of a movie as this client's own addresses carry it, and as an address stored
// with the plain credentials would: they differ only when the user name or password needs escaping.
QStringList movieFragments(const XtreamCredentials &line, qint64 streamId)
{
    // For stream 42, user u and password p this gives "/movie/u/p/42."; the trailing dot keeps 42
    // from matching 420.
    const QString tail = QLatin1Char('/') + QString::number(streamId) + QLatin1Char('.');
    const QString plain = QStringLiteral("/movie/") + line.username + QLatin1Char('/') + line.password + tail;
    const QString escaped = QStringLiteral("/movie/") + StreamAddress::pathSegment(line.username) + QLatin1Char('/')
                            + StreamAddress::pathSegment(line.password) + tail;
    // One form when no escaping changes anything, so a match is not tested twice.
    return plain == escaped ? QStringList{plain} : QStringList{plain, escaped};
}

bool isKidMovieItem(const WatchHistoryItem &item, const QList<QStringList> &fragments)
{
    for (const QStringList &forms : fragments)
        for (const QString &f : forms)
            if (item.streamUrl.contains(f))
                return true;
    return false;
}

} // namespace

KidsContent pick(const KidsCatalogue &catalogue, const ParentalConfig &config, const QSet<QString> &languages,
                 const QList<WatchHistoryItem> &history, const XtreamCredentials &line)
{
    KidsContent content;
    const QSet<QString> movieCategories = kidCategoryIds(catalogue.vodCategories, config);
    const QSet<QString> seriesCategories = kidCategoryIds(catalogue.seriesCategories, config);

    for (const VodStream &m : catalogue.movies)
        if (movieCategories.contains(m.category_id))
            content.movies.append(m);
    // Stable, so movies with equal added values keep their catalogue order.
    std::stable_sort(content.movies.begin(), content.movies.end(),
                     [](const VodStream &a, const VodStream &b) { return a.added > b.added; });

    for (const SeriesStream &s : catalogue.series)
        if (seriesCategories.contains(s.category_id))
            content.series.append(s);
    std::stable_sort(content.series.begin(), content.series.end(),
                     [](const SeriesStream &a, const SeriesStream &b) { return a.last_modified > b.last_modified; });

    QHash<QString, QString> categoryNames;
    for (const LiveCategory &c : catalogue.liveCategories)
        categoryNames.insert(c.category_id, c.category_name);
    for (const LiveChannel &c : catalogue.channels) {
        // A channel whose category is unknown gets an empty category name for language detection.
        if (!ParentalService::isKidChannelName(c.name))
            continue;
        if (languages.contains(ParentalService::detectLanguage(categoryNames.value(c.category_id), c.name)))
            content.channels.append(c);
    }

    // Every kid movie counts here, not only the ten shown.
    QList<QStringList> fragments;
    fragments.reserve(content.movies.size());
    for (const VodStream &m : content.movies)
        fragments.append(movieFragments(line, m.stream_id));
    for (const WatchHistoryItem &item : history) {
        // Movie entries must match a kid movie's address; every other type passes on the
        // kid-channel check of its title or subtitle.
        const bool passes = item.type == WatchItemType::movie
                                ? isKidMovieItem(item, fragments)
                                : ParentalService::isKidChannelName(item.title)
                                      || ParentalService::isKidChannelName(item.subtitle);
        if (passes)
            content.continueWatching.append(item);
        // Stops once the row is full, keeping the first matches in history order.
        if (content.continueWatching.size() == KidsContent::kRowLimit)
            break;
    }

    // The cut happens only now, so continue watching was matched against every kid movie.
    if (content.movies.size() > KidsContent::kRowLimit)
        content.movies.resize(KidsContent::kRowLimit);
    if (content.series.size() > KidsContent::kRowLimit)
        content.series.resize(KidsContent::kRowLimit);
    return content;
}

QString greeting(int hour)
{
    // Hour 11 gives "Bom dia!", 12 to 18 "Boa tarde!", 19 and later "Boa noite!".
    if (hour < 12)
        return QStringLiteral("Bom dia!");
    if (hour < 19)
        return QStringLiteral("Boa tarde!");
    return QStringLiteral("Boa noite!");
}

QString progressText(const WatchHistoryItem &item)
{
    // A progress of 0.675 gives 67.5, rounded to 68, shown as "68% visto"; values outside 0..1 are
    // clamped.
    const double percent = std::clamp(item.progress() * 100.0, 0.0, 100.0);
    return QString::number(int(std::lround(percent))) + QStringLiteral("% visto");
}

} // namespace KidsPicker
