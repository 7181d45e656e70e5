/*
 * Builds, by string concatenation, the JSON array body that a large panel would return for each
 * player API action. The stream lists point into the category id ranges made for their kind: live
 * categories 1 to 600, movie categories 1000 to 1299 and series categories 5000 to 5199. bodies()
 * pairs each action with its body and builds all six bodies afresh on every call.
 */
#pragma once

// A big panel's catalogue, shaped like real answers: 50,000 channels, 250,000 movies and 35,000
// series with their categories (about 96 MB of JSON), for the benchmarks of sign-in.

#include <QByteArray>
#include <QList>

#include <utility>

namespace BigCatalogue {

inline constexpr int kChannels = 50000;
inline constexpr int kMovies = 250000;
inline constexpr int kSeries = 35000;

// Category ids run contiguously from firstId, and names are the word plus a 1-based number. For
// example, categories(2, 1000, "Filmes") gives ids "1000" and "1001", named "Filmes 1" and "Filmes
// 2". Only entries after the first get a leading comma, and a count of 0 gives "[]".
inline QByteArray categories(int count, int firstId, const char *word)
{
    QByteArray body = "[";
    for (int i = 0; i < count; ++i)
        body += QByteArray(i ? "," : "") + "{\"category_id\":\"" + QByteArray::number(firstId + i) + "\",\"category_name\":\"" + word + ' '
                + QByteArray::number(i + 1) + "\",\"parent_id\":0}";
    return body + ']';
}

// Stream ids start at 200000 and categories cycle through 1 to 600. Every fifth channel (i % 5 ==
// 0) has tv_archive 1 with a duration of 7, and the others have 0.
inline QByteArray channels()
{
    QByteArray body = "[";
    for (int i = 0; i < kChannels; ++i) {
        const QByteArray id = QByteArray::number(200000 + i);
        body += QByteArray(i ? "," : "") + "{\"num\":" + QByteArray::number(i + 1) + ",\"name\":\"PT| Canal Desporto " + QByteArray::number(i)
                + " FHD\",\"stream_type\":\"live\",\"stream_id\":" + id
                + ",\"stream_icon\":\"http://logos.example-panel.net/picons/" + id + ".png\",\"epg_channel_id\":\"canal" + id
                + ".pt\",\"added\":\"1650000000\",\"is_adult\":\"0\",\"category_id\":\"" + QByteArray::number(1 + i % 600)
                + "\",\"category_ids\":[" + QByteArray::number(1 + i % 600) + "],\"custom_sid\":\"\",\"tv_archive\":"
                + (i % 5 == 0 ? "1" : "0") + ",\"direct_source\":\"\",\"tv_archive_duration\":" + (i % 5 == 0 ? "7" : "0") + "}";
    }
    return body + ']';
}

// Stream ids start at 1000000, and categories cycle through 1000 to 1299. Every third movie (i % 3
// == 0) is mp4 and the rest are mkv. Each movie's added value is 97 more than the one before it.
inline QByteArray movies()
{
    static const char *const words[] = {"Noite", "Lisboa", "Tempestade", "Último", "Caminho", "Aurora", "Segredo",
                                        "Oceano", "Verão", "Sombras", "Regresso", "Fogo"};
    QByteArray body = "[";
    for (int i = 0; i < kMovies; ++i) {
        const QByteArray id = QByteArray::number(1000000 + i);
        body += QByteArray(i ? "," : "") + "{\"num\":" + QByteArray::number(i + 1) + ",\"name\":\"" + words[i % 12] + ' ' + words[(i / 12) % 12]
                + ' ' + QByteArray::number(i) + " (2019)\",\"stream_type\":\"movie\",\"stream_id\":" + id
                + ",\"stream_icon\":\"https://image.tmdb.org/t/p/w600_and_h900_bestv2/" + QByteArray::number(i * 2654435761u, 36)
                + "kXyZ.jpg\",\"rating\":\"6.4\",\"rating_5based\":3.2,\"added\":\"" + QByteArray::number(1600000000 + i * 97)
                + "\",\"is_adult\":\"0\",\"category_id\":\"" + QByteArray::number(1000 + i % 300) + "\",\"category_ids\":["
                + QByteArray::number(1000 + i % 300) + "],\"container_extension\":\"" + (i % 3 ? "mkv" : "mp4")
                + "\",\"custom_sid\":\"\",\"direct_source\":\"\"}";
    }
    return body + ']';
}

// Series ids start at 30000, and categories cycle through 5000 to 5199. The release day is only
// ever 1 to 9, so the date stays two digits after its fixed "0". Every series shares the same
// plot, cast and genre text.
inline QByteArray series()
{
    QByteArray body = "[";
    for (int i = 0; i < kSeries; ++i) {
        body += QByteArray(i ? "," : "") + "{\"num\":" + QByteArray::number(i + 1) + ",\"name\":\"Série Exemplo " + QByteArray::number(i)
                + "\",\"series_id\":" + QByteArray::number(30000 + i)
                + ",\"cover\":\"https://image.tmdb.org/t/p/w600_and_h900_bestv2/" + QByteArray::number(i * 40503u, 36)
                + "sErIe.jpg\",\"plot\":\"Uma família enfrenta segredos antigos numa vila do interior, onde nada é o que parece.\","
                  "\"cast\":\"Actor Um, Actriz Dois, Actor Três\",\"director\":\"Realizador\",\"genre\":\"Drama / Mistério\","
                  "\"releaseDate\":\"2021-03-0"
                + QByteArray::number(1 + i % 9) + "\",\"last_modified\":\"" + QByteArray::number(1650000000 + i * 13)
                + "\",\"rating\":\"7\",\"rating_5based\":3.5,\"backdrop_path\":[\"https://image.tmdb.org/t/p/w1280/"
                + QByteArray::number(i * 7919u, 36) + ".jpg\"],\"youtube_trailer\":\"\",\"episode_run_time\":\"45\",\"category_id\":\""
                + QByteArray::number(5000 + i % 200) + "\",\"category_ids\":[" + QByteArray::number(5000 + i % 200) + "]}";
    }
    return body + ']';
}

// Each player API action of the catalogue with its body.
inline QList<std::pair<const char *, QByteArray>> bodies()
{
    return {{"get_live_categories", categories(600, 1, "Canais")},
            {"get_vod_categories", categories(300, 1000, "Filmes")},
            {"get_series_categories", categories(200, 5000, "Séries")},
            {"get_live_streams", channels()},
            {"get_vod_streams", movies()},
            {"get_series", series()}};
}

} // namespace BigCatalogue
