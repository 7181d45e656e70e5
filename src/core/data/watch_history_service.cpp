/*
 * Keeps the watch history as a JSON array of item objects under one store key, read fresh on each
 * call with no cache. Reading turns each object into a WatchHistoryItem, skips damaged ones and
 * sorts newest lastWatched first. saveProgress reads the list, replaces the entry with the same id
 * and writes the whole list back. adoptCredentials rewrites stored movie and series addresses for
 * new account credentials. Failures in these two are logged through the injected sink, or the
 * console, instead of reaching the caller.
 */
#include "data/watch_history_service.h"

#include "api/stream_addresses.h"
#include "data/user_data_json.h"
#include "log/console.h"
#include "platform/clock.h"
#include "storage/secure_storage_helper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

double WatchHistoryItem::progress() const
{
    // A zero duration gives 0 instead of a division by zero. Otherwise, for example, 30 of 120
    // seconds gives 0.25, and a position past the end clamps to 1.
    if (durationSeconds == 0)
        return 0.0;
    return std::clamp(double(positionSeconds) / double(durationSeconds), 0.0, 1.0);
}

QString WatchHistoryItem::progressLabel() const
{
    // Negative positions show as zero. For example, 3725 s gives "1h02m" and 125 s gives "02m05s".
    const qint64 total = std::max<qint64>(positionSeconds, 0);
    const qint64 hours = total / 3600;
    const qint64 minutes = (total % 3600) / 60;
    if (hours > 0)
        return QStringLiteral("%1h%2m").arg(hours).arg(minutes, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1m%2s").arg(minutes, 2, 10, QLatin1Char('0')).arg(total % 60, 2, 10, QLatin1Char('0'));
}

QString episodeHistoryId(qint64 seriesId, const QString &season, qint64 episodeNum)
{
    // Series 12, season "1" and episode 3 give "12_1_3"; the season text is used as given.
    return QString::number(seriesId) + QLatin1Char('_') + season + QLatin1Char('_') + QString::number(episodeNum);
}

namespace {

constexpr auto kId = "id";
constexpr auto kTitle = "title";
constexpr auto kSubtitle = "subtitle";
constexpr auto kImageUrl = "imageUrl";
constexpr auto kPosition = "positionSeconds";
constexpr auto kDuration = "durationSeconds";
constexpr auto kType = "type";
constexpr auto kLastWatched = "lastWatched";
constexpr auto kStreamUrl = "streamUrl";
constexpr auto kAudioLanguage = "audioLanguage";
constexpr auto kSubtitleLanguage = "subtitleLanguage";

// Any JSON type becomes text, so an id stored as the number 42 still matches "42". Fractions keep
// 17 significant digits, booleans read "true" or "false", and arrays and objects give their
// compact JSON.
QString textOf(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return UserDataJson::isInteger(value) ? QString::number(value.toInteger())
                                              : QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default: // absent or null
        return {};
    }
}

// None when the field holds something other than a whole number.
std::optional<qint64> integerOf(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // An absent or null field counts as 0, while a fraction or a string such as "30" makes the
    // whole entry unreadable.
    if (value.isUndefined() || value.isNull())
        return 0;
    if (UserDataJson::isInteger(value))
        return value.toInteger();
    return std::nullopt;
}

std::optional<WatchHistoryItem> itemFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto position = integerOf(o, kPosition);
    const auto duration = integerOf(o, kDuration);
    const auto lastWatched = integerOf(o, kLastWatched);
    // A bad number in any of these three fields drops the entry; text fields never do.
    if (!position || !duration || !lastWatched)
        return std::nullopt;
    WatchHistoryItem item;
    item.id = textOf(o, kId);
    item.title = textOf(o, kTitle);
    item.subtitle = textOf(o, kSubtitle);
    item.imageUrl = textOf(o, kImageUrl);
    item.positionSeconds = *position;
    item.durationSeconds = *duration;
    // Any type other than "episode", including a missing one, reads as a movie.
    item.type = textOf(o, kType) == QLatin1String("episode") ? WatchItemType::episode : WatchItemType::movie;
    item.lastWatched = *lastWatched;
    item.streamUrl = textOf(o, kStreamUrl);
    item.audioLanguage = textOf(o, kAudioLanguage);
    item.subtitleLanguage = textOf(o, kSubtitleLanguage);
    return item;
}

QJsonObject itemToJson(const WatchHistoryItem &item)
{
    QJsonObject object{
        {QLatin1String(kId), item.id},
        {QLatin1String(kTitle), item.title},
        {QLatin1String(kSubtitle), item.subtitle},
        {QLatin1String(kImageUrl), item.imageUrl},
        {QLatin1String(kPosition), item.positionSeconds},
        {QLatin1String(kDuration), item.durationSeconds},
        {QLatin1String(kType), item.type == WatchItemType::episode ? QStringLiteral("episode")
                                                                    : QStringLiteral("movie")},
        {QLatin1String(kLastWatched), item.lastWatched},
        {QLatin1String(kStreamUrl), item.streamUrl},
    };
    // Empty languages are left out of the object, and textOf reads the missing field back as
    // empty.
    if (!item.audioLanguage.isEmpty())
        object.insert(QLatin1String(kAudioLanguage), item.audioLanguage);
    if (!item.subtitleLanguage.isEmpty())
        object.insert(QLatin1String(kSubtitleLanguage), item.subtitleLanguage);
    return object;
}

} // namespace

WatchHistoryService::WatchHistoryService(SecureStorageHelper &store, const Clock &clock, LogSink log)
    : m_store(store), m_clock(clock), m_log(std::move(log))
{
}

void WatchHistoryService::log(const QString &line) const
{
    if (m_log)
        m_log(line);
    else
        consoleLine(line);
}

QList<WatchHistoryItem> WatchHistoryService::getHistory() const
{
    return readHistory(UserDataJson::read(m_store, QLatin1String(kKey)));
}

QList<WatchHistoryItem> WatchHistoryService::readHistory(const std::optional<QString> &raw) const
{
    const auto array = raw ? UserDataJson::parseArray(*raw) : std::nullopt;
    if (!array)
        return {};
    QList<WatchHistoryItem> items;
    items.reserve(array->size());
    qsizetype skipped = 0;
    for (const QJsonValue &value : *array) {
        // One damaged entry costs that entry only; the next save then writes back the others.
        if (std::optional<WatchHistoryItem> item = itemFromJson(value))
            items.append(std::move(*item));
        else
            ++skipped;
    }
    // Logged once per read with both counts, e.g. "skipped 2 unreadable of 40 entries".
    if (skipped > 0)
        log(QStringLiteral("WatchHistory: skipped %1 unreadable of %2 entries").arg(skipped).arg(array->size()));
    // stable_sort keeps the stored order among entries with equal lastWatched.
    std::stable_sort(items.begin(), items.end(), [](const WatchHistoryItem &a, const WatchHistoryItem &b) {
        return a.lastWatched > b.lastWatched;
    });
    return items;
}

std::optional<WatchHistoryItem> WatchHistoryService::getItem(const QString &id) const
{
    const QList<WatchHistoryItem> items = getHistory();
    // The history is sorted newest first, so with duplicate ids the most recent entry is returned.
    for (const WatchHistoryItem &item : items) {
        if (item.id == id)
            return item;
    }
    return std::nullopt;
}

void WatchHistoryService::saveProgress(const QString &id, const QString &title, const QString &subtitle,
                                       const QString &imageUrl, qint64 positionSeconds,
                                       qint64 durationSeconds, WatchItemType type, const QString &streamUrl,
                                       const WatchTrackChoice &tracks)
{
    try {
        const StoreRead stored = m_store.safeRead(QLatin1String(kKey));
        // A failed read returns before any write, since the write below replaces the whole array.
        if (!stored.ok()) {
            // Dropped rather than the history replaced by this one entry.
            log(QStringLiteral("WatchHistory ERROR: the stored history cannot be read"));
            return;
        }
        // Non-empty text that is not an array would be read as an empty history and overwritten.
        // It is first copied under kUnreadableKey, and if that copy fails nothing is saved.
        if (stored.value && !stored.value->isEmpty() && !UserDataJson::parseArray(*stored.value)) {
            if (!m_store.safeWrite(QLatin1String(kUnreadableKey), *stored.value)) {
                log(QStringLiteral("WatchHistory ERROR: the unreadable history cannot be kept aside"));
                return;
            }
            log(QStringLiteral("WatchHistory: the stored history is not a list; kept under ")
                + QLatin1String(kUnreadableKey));
        }
        QList<WatchHistoryItem> items = readHistory(stored.value);
        WatchTrackChoice kept = tracks;
        // Empty track choices inherit the stored ones. The first matching entry fills them, and
        // because items are sorted that is the newest.
        for (const WatchHistoryItem &item : std::as_const(items)) {
            if (item.id != id)
                continue;
            if (kept.audioLanguage.isEmpty())
                kept.audioLanguage = item.audioLanguage;
            if (kept.subtitleLanguage.isEmpty())
                kept.subtitleLanguage = item.subtitleLanguage;
        }
        // Every entry with this id is removed, so duplicates collapse into the single new entry.
        items.removeIf([&](const WatchHistoryItem &item) { return item.id == id; });

        // lastWatched comes from the clock, so the new entry is the newest and belongs at the
        // front.
        WatchHistoryItem entry{id,        title, subtitle, imageUrl,         positionSeconds,
                               durationSeconds, type, m_clock.nowMs(), streamUrl, kept.audioLanguage,
                               kept.subtitleLanguage};
        log(QStringLiteral("WatchHistory.save: ") + title + QStringLiteral(" pos=") + QString::number(positionSeconds)
            + QStringLiteral(" dur=") + QString::number(durationSeconds) + QStringLiteral(" progress=")
            + QString::number(entry.progress(), 'f', 2));

        // A completed entry is not added back, so finishing a title removes it from the history. A
        // duration of zero or less never counts as finished.
        const bool finished = entry.isCompleted() && durationSeconds > 0;
        if (finished) {
            log(QStringLiteral("WatchHistory: completado, a remover"));
        } else {
            items.prepend(std::move(entry));
            // Items are newest first, so resize drops the oldest entries beyond kMaxEntries.
            if (items.size() > kMaxEntries)
                items.resize(kMaxEntries);
        }

        QJsonArray array;
        for (const WatchHistoryItem &item : std::as_const(items))
            array.append(itemToJson(item));
        // The whole list is written back as compact JSON. Entries that failed to parse are not in
        // items, so this write drops them.
        if (!m_store.safeWrite(QLatin1String(kKey), QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)))) {
            log(QStringLiteral("WatchHistory ERROR: the history was not saved"));
            return;
        }
        if (!finished)
            log(QStringLiteral("WatchHistory: guardado! total=") + QString::number(items.size()));
    } catch (const std::exception &error) {
        // Any std::exception thrown during the save ends it here with a log line and is not
        // rethrown.
        log(QStringLiteral("WatchHistory ERROR: ") + QString::fromUtf8(error.what()));
    }
}

void WatchHistoryService::clearHistory()
{
    // Writes an empty array instead of removing the key, so readers get an empty list; the write
    // result is not checked.
    m_store.safeWrite(QLatin1String(kKey), QStringLiteral("[]"));
}

namespace {
// The address with the user name and password segments of the "/movie/" or "/series/" form replaced;
// other forms and addresses that are not one of ours come back unchanged.
QString withCredentials(const QString &address, const QString &user, const QString &password)
{
    const qsizetype scheme = address.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return address;
    const qsizetype pathStart = address.indexOf(QLatin1Char('/'), scheme + 3);
    if (pathStart < 0)
        return address;
    QStringList parts = address.mid(pathStart + 1).split(QLatin1Char('/'));
    if (parts.size() < 4 || (parts[0] != QLatin1String("movie") && parts[0] != QLatin1String("series")))
        return address;
    parts[1] = user;
    parts[2] = password;
    return address.left(pathStart + 1) + parts.join(QLatin1Char('/'));
}
} // namespace

bool WatchHistoryService::adoptCredentials(const QString &username, const QString &password)
{
    const StoreRead stored = m_store.safeRead(QLatin1String(kKey));
    // A failed read reports false; an absent key has nothing to move and reports true.
    if (!stored.ok() || !stored.value)
        return stored.ok();
    std::optional<QJsonArray> array = UserDataJson::parseArray(*stored.value);
    // Text that is not an array is left untouched and counts as success.
    if (!array)
        return true;
    // The new credentials pass through StreamAddress::pathSegment once, before being placed into
    // every address.
    const QString user = StreamAddress::pathSegment(username);
    const QString pass = StreamAddress::pathSegment(password);
    int changed = 0;
    for (QJsonValueRef value : *array) {
        if (!value.isObject())
            continue;
        QJsonObject object = value.toObject();
        const QJsonValue address = object.value(QLatin1String(kStreamUrl));
        if (!address.isString())
            continue;
        const QString moved = withCredentials(address.toString(), user, pass);
        if (moved == address.toString())
            continue;
        object.insert(QLatin1String(kStreamUrl), moved);
        // Assigning through the QJsonValueRef writes the changed object back into the array.
        value = object;
        ++changed;
    }
    // Nothing is written when no address changed.
    if (changed == 0)
        return true;
    if (!m_store.safeWrite(QLatin1String(kKey), QString::fromUtf8(QJsonDocument(*array).toJson(QJsonDocument::Compact)))) {
        log(QStringLiteral("WatchHistory ERROR: the addresses were not moved to the new credentials"));
        return false;
    }
    log(QStringLiteral("WatchHistory: %1 addresses moved to the new credentials").arg(changed));
    return true;
}
