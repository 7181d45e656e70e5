#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Clock;
class SecureStorageHelper;

enum class WatchItemType { movie, episode };

// The viewer's track choice for a title; an empty field keeps what the entry had.
struct WatchTrackChoice
{
    QString audioLanguage;
    QString subtitleLanguage;
};

// One movie or episode the user has been watching.
struct WatchHistoryItem
{
    QString id;
    QString title;
    QString subtitle;
    QString imageUrl;
    qint64 positionSeconds = 0;
    qint64 durationSeconds = 0;
    WatchItemType type = WatchItemType::movie;
    qint64 lastWatched = 0; // ms since the Unix epoch
    QString streamUrl;
    // The audio and subtitle choice made while it played (a language code, "#" and a track number, or
    // "off" for no subtitles); empty when none was made. Stored only when made.
    QString audioLanguage;
    QString subtitleLanguage;

    double progress() const;
    bool isCompleted() const { return progress() > 0.95; }
    bool hasProgress() const
    {
        const double p = progress();
        return p > 0.05 && p <= 0.95;
    }
    // 05m09s under an hour, 1h02m from an hour on.
    QString progressLabel() const;

    bool operator==(const WatchHistoryItem &) const = default;
};

// Series id, season text and episode number joined by "_": 12_1_5.
QString episodeHistoryId(qint64 seriesId, const QString &season, qint64 episodeNum);

// The history of started movies and episodes, one JSON array under "velkaran_watch_history",
// newest first, at most 50 entries. Nothing is kept in memory; every call reads the store.
//
// Every call runs to its end without waiting (the store is synchronous), so two saves on the
// interface thread can never interleave their read-change-write: overlapping saves are serialised
// by construction and neither is lost.
class WatchHistoryService
{
public:
    static constexpr const char *kKey = "velkaran_watch_history";
    // Where a stored history that is not a JSON array at all is kept, rather than replaced by the
    // next save.
    static constexpr const char *kUnreadableKey = "velkaran_watch_history_unreadable";
    static constexpr int kMaxEntries = 50;

    using LogSink = std::function<void(const QString &)>;

    // log receives the "WatchHistory..." lines (the console by default).
    WatchHistoryService(SecureStorageHelper &store, const Clock &clock, LogSink log = {});

    // Sorted by lastWatched, newest first. Entries that cannot be read are left out (and counted in a
    // "WatchHistory" line); a stored value that is not a JSON array reads as empty.
    QList<WatchHistoryItem> getHistory() const;
    std::optional<WatchHistoryItem> getItem(const QString &id) const;
    void saveProgress(const QString &id, const QString &title, const QString &subtitle,
                      const QString &imageUrl, qint64 positionSeconds, qint64 durationSeconds,
                      WatchItemType type, const QString &streamUrl, const WatchTrackChoice &tracks = {});
    void clearHistory();

    // The line signed in with these credentials: every stored address of a movie or episode that
    // names other ones gets the user name and password path segments of these, so resuming and
    // matching by address keep working. Writes only when something changed; false when that write
    // failed.
    bool adoptCredentials(const QString &username, const QString &password);

private:
    QList<WatchHistoryItem> readHistory(const std::optional<QString> &raw) const;
    void log(const QString &line) const;

    SecureStorageHelper &m_store;
    const Clock &m_clock;
    LogSink m_log;
};
