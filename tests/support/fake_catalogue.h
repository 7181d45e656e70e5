#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>

// What a fake provider serves: the catalogue lists exactly as the player API sends them (JSON
// items with the API's keys; numbers sometimes as strings, as real servers do), the details of
// series and movies by id, and the account. Guide listings are generated at request time around the
// real current time for every live channel (hourly programmes, Base64 titles, seven days back for
// channels with tv_archive, one day ahead for all).
struct FakeCatalogue
{
    QJsonArray liveCategories;
    QJsonArray liveStreams;
    QJsonArray vodCategories;
    QJsonArray vodStreams;
    QJsonArray seriesCategories;
    QJsonArray series;
    // Whole answers as raw JSON text (season keys must keep the server's order, which QJsonObject
    // would sort). Unknown ids get {"info":[],"episodes":[]} / {"info":[],"movie_data":[]}.
    QHash<qint64, QByteArray> seriesInfo; // series_id -> "get_series_info" answer
    QHash<qint64, QByteArray> vodInfo;    // vod_id -> "get_vod_info" answer
    // stream_id -> the answer of every guide action for that channel, instead of the generated one.
    QHash<qint64, QByteArray> guides;

    // "user_info" of the account call; exp_date is written as now + expiresInDays (Unix seconds, as
    // text) unless expiresInDays is negative past -100000 (then null).
    QString status = QStringLiteral("Active");
    int expiresInDays = 30;
    int maxConnections = 2;
    bool isTrial = false;
    // "timezone" of "server_info"; empty leaves the key out, as some panels do.
    QString serverTimezone = QStringLiteral("Europe/Lisbon");

    // Stream ids whose live stream is audio only (radio).
    QSet<qint64> radioStreams;

    // One category, and one live channel without archive, as the player API sends them.
    static QJsonObject category(const QString &id, const QString &name);
    static QJsonObject liveChannel(qint64 id, const QString &name, const QString &categoryId, const QString &icon = {});

    // The small catalogue tests use (ids and names below are stable):
    //  live categories "1" Notícias, "2" Desporto, "3" Rádio; channels 101 "RTP 1" (archive),
    //  102 "SIC" (archive), 103 "Sport TV" (stream_id and category_id as numbers), 104 "Rádio
    //  Comercial" (radio, category "3"); vod categories "10" Ação, "11" Comédia; movies 201..204
    //  (201 mkv with " MKV " extension, 202 avi, 203 without extension, 204 added now); series
    //  categories "20" Drama; series 301 "A Casa" (seasons "1", "2", "10"), 302 "Sem Data"
    //  (no last_modified); vod info for 201 and 202.
    static FakeCatalogue fixture();

    // A believable catalogue of the given size with posters and logos served by the provider
    // itself under baseUrl + "/images/...".
    static FakeCatalogue demo(const QString &baseUrl, int channels = 300, int movies = 2000, int seriesCount = 300);
};
