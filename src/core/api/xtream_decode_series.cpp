/*
 * Turns a series-info body and a movie-info body into a SeriesDetail and a VodInfo by walking the
 * document field by field and reading only the keys it knows. seriesDetail and vodInfo each do
 * their reading inside withDocument. seriesDetail hands each season's value to seasonEpisodes,
 * which builds every Episode through episode, episodeInfo and codecOf, all sharing one Interner
 * for the season and extension texts. A value of an unexpected shape goes to walk instead of being
 * read, so one odd field or episode is skipped while the rest of the body is still read.
 */
#include "api/xtream_decode_json.h"

#include <vector>

namespace XtreamDecode {

using namespace detail;

namespace {

// "codec_name" of a "video" object, lower-cased; "" for any other shape.
QString codecOf(od::value video)
{
    // Any non-object, null or text included, gives an empty codec; when "codec_name" appears
    // twice, the last one is kept.
    if (must(video.type()) != od::json_type::object)
        return QString();
    QString codec;
    for (auto f : must(video.get_object())) {
        od::field field = must(std::move(f));
        if (field.key() == "codec_name")
            codec = textField(field.value()).toLower();
    }
    return codec;
}

// Takes the value by reference so that vodInfo goes on using the same value after this check.
bool isNull(od::value &value)
{
    return must(value.type()) == od::json_type::null;
}

// An episode's "info": only an object has details; [], a text or null leave them empty.
EpisodeInfo episodeInfo(od::value value)
{
    // The fields stay default-built for every shape but an object, and keys other than "duration"
    // and "video" are never read.
    EpisodeInfo info;
    if (must(value.type()) != od::json_type::object)
        return info;
    for (auto f : must(value.get_object())) {
        od::field field = must(std::move(f));
        const od::raw_json_string key = field.key();
        if (key == "duration")
            info.duration = textField(field.value());
        else if (key == "video")
            info.codec_name = codecOf(field.value());
    }
    return info;
}

// nullopt: not an object (that episode alone is skipped). Without a "season" of its own the episode
// belongs to the season it was listed under.
std::optional<Episode> episode(od::value value, const QString &listedSeason, Interner &interner)
{
    if (must(value.type()) != od::json_type::object)
        return std::nullopt;
    Episode e;
    // The listed season and "mp4" are defaults that the episode's own fields may replace below.
    e.season = listedSeason;
    e.container_extension = interner.get("mp4");
    for (auto f : must(value.get_object())) {
        od::field field = must(std::move(f));
        const od::raw_json_string key = field.key();
        if (key == "id") {
            e.id = textField(field.value());
        } else if (key == "title") {
            e.title = textField(field.value());
        } else if (key == "episode_num") {
            e.episode_num = integerField(field.value());
        } else if (key == "season") {
            // A season that gives no text, or only white space once trimmed, keeps the listed one:
            // an episode with "season": " " stays in the season it was listed under.
            const Text t = textOf(field.value());
            if (t.kind != Text::none && !trimmed(t.view).empty())
                e.season = interner.get(t.view);
        } else if (key == "container_extension") {
            // Unlike the season, any text replaces the "mp4" default, even an empty one; only a
            // value with no text at all keeps it.
            const Text t = textOf(field.value());
            if (t.kind != Text::none)
                e.container_extension = interner.get(t.view);
        } else if (key == "info") {
            e.info = episodeInfo(field.value());
        } else if (key == "added") {
            e.added = integerField(field.value());
        }
    }
    return e;
}

// The episodes of one season as sent: an array, or an object keyed "0", "1", ... (a PHP array with
// gaps) whose values count in key order. Items that are not episodes are skipped one by one.
QList<Episode> seasonEpisodes(od::value value, const QString &listedSeason, Interner &interner)
{
    QList<Episode> list;
    const auto type = must(value.type());
    if (type == od::json_type::array) {
        for (auto item : must(value.get_array())) {
            if (auto built = episode(must(std::move(item)), listedSeason, interner))
                list.append(std::move(*built));
        }
    } else if (type == od::json_type::object) {
        std::vector<std::pair<qint64, Episode>> keyed;
        for (auto f : must(value.get_object())) {
            od::field field = must(std::move(f));
            // A key that does not read as an integer takes the largest qint64, so it sorts after
            // every numbered key.
            const auto order = parseInteger(must(field.unescaped_key())).value_or(std::numeric_limits<qint64>::max());
            // An item that is not an episode is dropped here, and its key with it.
            if (auto built = episode(field.value(), listedSeason, interner))
                keyed.emplace_back(order, std::move(*built));
        }
        // Stable, so equal orders keep the order they were sent in. Example: keys "2", "0", "x",
        // "1" give orders 2, 0, max, 1, and the episodes come out as 0, 1, 2, x.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (auto &entry : keyed)
            list.append(std::move(entry.second));
    } else {
        // Neither array nor object: this season has no episodes.
        walk(value, 2);
    }
    return list;
}

} // namespace

std::optional<SeriesDetail> seriesDetail(const QByteArray &body)
{
    // Read field by field: a field of another shape costs that field, an episode of another shape
    // that episode. Only a body that is not JSON at all fails.
    return withDocument(body, [](od::document &doc) {
        SeriesDetail detail;
        // A body that is JSON but not an object gives an empty SeriesDetail, not nullopt.
        if (must(doc.type()) != od::json_type::object) {
            walk(doc, 0);
            return detail;
        }
        Interner interner;
        for (auto f : must(doc.get_object())) {
            od::field field = must(std::move(f));
            const od::raw_json_string key = field.key();
            od::value value = field.value();
            if (key == "info") {
                // An "info" of another shape leaves detail.info as built; "episodes" is still
                // read.
                if (must(value.type()) != od::json_type::object) {
                    walk(value, 1);
                    continue;
                }
                for (auto g : must(value.get_object())) {
                    od::field infoField = must(std::move(g));
                    const od::raw_json_string infoKey = infoField.key();
                    if (infoKey == "plot")
                        detail.info.plot = textField(infoField.value());
                    else if (infoKey == "genre")
                        detail.info.genre = textField(infoField.value());
                    else if (infoKey == "releaseDate")
                        detail.info.releaseDate = textField(infoField.value());
                    else if (infoKey == "rating")
                        detail.info.rating = textField(infoField.value());
                }
            } else if (key == "episodes") {
                const auto type = must(value.type());
                if (type == od::json_type::object) {
                    for (auto s : must(value.get_object())) {
                        od::field season = must(std::move(s));
                        // The key is taken unescaped, and it becomes both the listed season and
                        // the name detail.episodes is keyed by.
                        const QString seasonKey = toQString(must(season.unescaped_key()));
                        QList<Episode> list = seasonEpisodes(season.value(), seasonKey, interner);
                        // A key repeated by the server keeps its first place and its last list.
                        auto existing = std::find_if(detail.episodes.begin(), detail.episodes.end(),
                                                     [&](const auto &entry) { return entry.first == seasonKey; });
                        if (existing != detail.episodes.end())
                            existing->second = std::move(list);
                        else
                            detail.episodes.append({seasonKey, std::move(list)});
                    }
                } else if (type == od::json_type::array) {
                    // One list per season in order, the first being season 0 (the specials); an
                    // episode that names its own season goes there.
                    qint64 index = 0;
                    for (auto item : must(value.get_array())) {
                        // Example: the third item is listed as season "2"; an episode in it with
                        // "season": "5" joins the list keyed "5", which is added at the end of
                        // detail.episodes if no season "5" came before.
                        const QString listed = QString::number(index++);
                        for (Episode &e : seasonEpisodes(must(std::move(item)), listed, interner)) {
                            auto existing = std::find_if(detail.episodes.begin(), detail.episodes.end(),
                                                         [&](const auto &entry) { return entry.first == e.season; });
                            if (existing != detail.episodes.end()) {
                                existing->second.append(std::move(e));
                            } else {
                                const QString season = e.season;
                                detail.episodes.append({season, QList<Episode>{std::move(e)}});
                            }
                        }
                    }
                } else {
                    walk(value, 1);
                }
            }
        }
        return detail;
    });
}

std::optional<VodInfo> vodInfo(const QByteArray &body)
{
    auto decoded = withDocument(body, [](od::document &doc) -> std::optional<VodInfo> {
        // Unlike seriesDetail, a JSON body that is not an object gives nullopt.
        if (must(doc.type()) != od::json_type::object) {
            walk(doc, 0);
            return std::nullopt;
        }
        VodInfo info;
        bool failed = false;
        for (auto f : must(doc.get_object())) {
            od::field field = must(std::move(f));
            od::value value = field.value();
            // Only "info" is read; once an "info" had the wrong shape, every later field is walked
            // too. When "info" comes twice, the second one's fields overwrite the first one's.
            if (failed || field.key() != "info") {
                walk(value, 1);
                continue;
            }
            // A null "info" is not a failure: the VodInfo stays default-built and is returned.
            if (isNull(value))
                continue;
            if (must(value.type()) != od::json_type::object) {
                // Any other non-object "info", such as a text or an array, makes the whole answer
                // nullopt.
                failed = true;
                walk(value, 1);
                continue;
            }
            for (auto g : must(value.get_object())) {
                od::field infoField = must(std::move(g));
                const od::raw_json_string key = infoField.key();
                od::value v = infoField.value();
                if (key == "plot")
                    info.plot = textField(v);
                else if (key == "cast")
                    info.cast = textField(v);
                else if (key == "director")
                    info.director = textField(v);
                else if (key == "genre")
                    info.genre = textField(v);
                else if (key == "releasedate")
                    info.releasedate = textField(v);
                else if (key == "rating")
                    info.rating = textField(v);
                else if (key == "duration")
                    info.duration = textField(v);
                else if (key == "movie_image")
                    info.movie_image = textField(v);
                else if (key == "video")
                    info.codec_name = codecOf(v);
            }
        }
        if (failed)
            return std::nullopt;
        return info;
    });
    // The outer optional is withDocument's own result and the inner one is the lambda's, so either
    // level being empty gives nullopt.
    if (!decoded || !*decoded)
        return std::nullopt;
    return **decoded;
}

} // namespace XtreamDecode
