#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class Clock;

// Catalogue records of the Xtream Codes player API.
//
// Field names are the JSON keys they come from. Every record is a plain value: build it once
// (the service decodes them from the server's JSON), then treat it as read-only. Lists are handed
// out as QList, which is implicitly shared: copying a list of 100,000 movies costs a reference count.
//
// Coercion rules used when decoding (a JSON value may arrive as a string or as a number):
//  - text: the value's text form (a number is its literal exactly as received); missing/null gives
//    the field's default;
//  - integer: the text form parsed as a decimal integer; missing, null or unparseable gives 0
//    (or the stated default).

// Seven days: a movie added, or a series modified, less than this long ago is "new".
inline constexpr qint64 kNewForSeconds = 604800;

struct LiveCategory
{
    QString category_id;
    QString category_name;
};

struct VodCategory
{
    QString category_id;
    QString category_name;
};

struct SeriesCategory
{
    QString category_id;
    QString category_name;
};

// One entry of "get_live_streams"; radio stations are live channels too.
struct LiveChannel
{
    qint64 stream_id = 0;
    QString name;
    QString stream_icon;  // logo address
    QString category_id;
    bool tv_archive = false; // catch-up available: only when the text form is "1"
};

// One movie of "get_vod_streams".
struct VodStream
{
    qint64 stream_id = 0;
    qint64 added = 0; // Unix seconds
    QString name;
    QString stream_icon; // poster address
    QString category_id;
    QString container_extension = QStringLiteral("mp4"); // trimmed, lower-cased; "" becomes "mp4"

    bool isNew(qint64 nowSecs) const { return nowSecs - added < kNewForSeconds; }
    bool isNew(const Clock &clock) const;
};

// One series of "get_series".
struct SeriesStream
{
    qint64 series_id = 0;
    qint64 last_modified = 0; // Unix seconds
    QString name;
    QString cover;
    QString category_id;

    // A series without last_modified (0) is never new; one dated in the future is.
    bool isNew(qint64 nowSecs) const
    {
        return last_modified != 0 && nowSecs - last_modified < kNewForSeconds;
    }
    bool isNew(const Clock &clock) const;
};

// Plain values the lists may move as bytes when they grow or are sorted.
Q_DECLARE_TYPEINFO(LiveCategory, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(VodCategory, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(SeriesCategory, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(LiveChannel, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(VodStream, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(SeriesStream, Q_RELOCATABLE_TYPE);

struct SeriesInfo
{
    QString plot;
    QString genre;
    QString releaseDate;
    QString rating;

    bool operator==(const SeriesInfo &) const = default;
};

struct EpisodeInfo
{
    QString duration;
    QString codec_name; // lower-cased "codec_name" of the "video" object, else ""

    bool operator==(const EpisodeInfo &) const = default;
};

struct Episode
{
    QString id; // the episode's stream identifier
    QString title;
    qint64 episode_num = 0;
    QString season = QStringLiteral("1");
    QString container_extension = QStringLiteral("mp4"); // as sent (not trimmed, not lower-cased)
    EpisodeInfo info;
    qint64 added = 0; // Unix seconds
};

// Answer of "get_series_info". Seasons keep the server's order (keys 1, 2, 10 stay 1, 2, 10).
struct SeriesDetail
{
    SeriesInfo info;
    QList<std::pair<QString, QList<Episode>>> episodes; // season key -> episodes in array order

    // The record every failure yields: empty info and no seasons.
    static SeriesDetail empty() { return {}; }
    bool isEmpty() const { return info == SeriesInfo{} && episodes.isEmpty(); }

    QStringList seasonKeys() const;
    // The episodes of one season; empty when the key is unknown.
    QList<Episode> episodesOf(const QString &season) const;
};

// Answer of "get_vod_info" (fields of its "info" object).
struct VodInfo
{
    QString plot;
    QString cast;
    QString director;
    QString genre;
    QString releasedate;
    QString rating;
    QString duration;
    QString movie_image;
    QString codec_name; // as for EpisodeInfo
};

// The "user_info" object of a call without action.
struct AccountInfo
{
    bool auth = false;
    QString status = QStringLiteral("unknown");
    std::optional<QDateTime> exp_date; // local date-time; none when missing or not an integer
    qint64 max_connections = 1;
    qint64 active_cons = 0;
    bool is_trial = false;
    // "timezone" of the answer's "server_info" (an IANA name such as "Europe/Lisbon"); "" when the
    // panel sends none.
    QString timezone;

    bool isAuthenticated() const;
    // Whole days from now to exp_date, truncated toward zero; none without an expiry.
    std::optional<qint64> daysUntilExpiry(const QDateTime &now) const;
    bool isExpired(const QDateTime &now) const;
    bool isExpiringSoon(const QDateTime &now) const; // at most 5 days left, expired included

    std::optional<qint64> daysUntilExpiry(const Clock &clock) const;
    bool isExpired(const Clock &clock) const;
    bool isExpiringSoon(const Clock &clock) const;
};

// Outcome of validateCredentials(), in this order.
enum class CredentialsCheck { ok, invalid, networkError };

// The stored line as the service reads it for every call; each field "" when absent.
struct XtreamCredentials
{
    QString server;
    QString username;
    QString password;

    bool hasEmptyField() const { return server.isEmpty() || username.isEmpty() || password.isEmpty(); }
};
