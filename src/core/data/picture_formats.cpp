/*
 * Remembers a picture format per stream key as one JSON array of {key, format} objects under kKey,
 * newest first. get and set both go to the store on every call, with no cache. set rewrites the
 * whole array, so it gives up when the store cannot be read instead of writing a one-entry list.
 * keyForAddress turns a stream address into the key that get and set take, while next and label
 * drive the cycling and the names shown.
 */
#include "data/picture_formats.h"

#include "data/user_data_json.h"
#include "storage/secure_storage_helper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <array>

namespace {
// The stored names, in the order of the cycle.
constexpr std::array<const char *, 5> kNames{"fit", "fill", "stretch", "16:9", "4:3"};

// An absent key, a failed read and text that is not a JSON array all give an empty list, so get
// falls back to fit.
QJsonArray stored(SecureStorageHelper &store)
{
    const std::optional<QString> raw = UserDataJson::read(store, QLatin1String(PictureFormatStore::kKey));
    return raw ? UserDataJson::parseArray(*raw).value_or(QJsonArray()) : QJsonArray();
}
} // namespace

PictureFormat PictureFormatStore::get(const QString &key) const
{
    const QJsonArray entries = stored(m_store);
    for (const QJsonValue &entry : entries) {
        const QJsonObject o = entry.toObject();
        if (o.value(QStringLiteral("key")).toString() != key)
            continue;
        const QString name = o.value(QStringLiteral("format")).toString();
        // A name's position in kNames is the enum value, so kNames must keep the enum's order:
        // "stretch" at index 2 gives PictureFormat::stretch.
        for (size_t i = 0; i < kNames.size(); ++i)
            if (name == QLatin1String(kNames[i]))
                return PictureFormat(i);
        // Only the first entry with this key counts; an unknown format name ends the search and
        // yields fit.
        break;
    }
    return PictureFormat::fit;
}

bool PictureFormatStore::set(const QString &key, PictureFormat format)
{
    const StoreRead read = m_store.safeRead(QLatin1String(kKey));
    if (!read.ok())
        return false; // rather than replace the whole map by one entry
    QJsonArray entries = read.value ? UserDataJson::parseArray(*read.value).value_or(QJsonArray()) : QJsonArray();
    // Walking backwards keeps the indices still to be visited valid while removeAt shifts the
    // rest, and it removes every duplicate of the key.
    for (qsizetype i = entries.size() - 1; i >= 0; --i)
        if (entries.at(i).toObject().value(QStringLiteral("key")).toString() == key)
            entries.removeAt(i);
    entries.prepend(QJsonObject{{QStringLiteral("key"), key}, {QStringLiteral("format"), QLatin1String(kNames[size_t(format)])}});
    // The new entry is at the front, so trimming from the back drops the oldest choices once more
    // than 500 are held.
    while (entries.size() > kMaxEntries)
        entries.removeLast();
    return m_store.safeWrite(QLatin1String(kKey), QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact)));
}

QString PictureFormatStore::keyForAddress(const QString &address)
{
    // /live/u/p/ID.ts, /movie/u/p/ID.mkv, /series/u/p/ID.mkv, /timeshift/u/p/minutes/start/ID.ts
    const QStringList parts = QUrl(address).path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() >= 4) {
        const QString id = parts.last().section(QLatin1Char('.'), 0, 0);
        const QString kind = parts.first();
        if (kind == QLatin1String("live") || kind == QLatin1String("timeshift"))
            return QStringLiteral("live:") + id;
        if (kind == QLatin1String("movie") || kind == QLatin1String("series"))
            return kind + QLatin1Char(':') + id;
    }
    return address;
}

PictureFormat PictureFormatStore::next(PictureFormat format)
{
    // Wraps modulo the name count, so classic (4) goes to (4+1)%5 = 0, which is fit.
    return PictureFormat((int(format) + 1) % int(kNames.size()));
}

QString PictureFormatStore::label(PictureFormat format)
{
    switch (format) {
    case PictureFormat::fit:
        return QStringLiteral("Ajustar");
    case PictureFormat::fill:
        return QStringLiteral("Preencher");
    case PictureFormat::stretch:
        return QStringLiteral("Esticar");
    case PictureFormat::wide:
        return QStringLiteral("16:9");
    case PictureFormat::classic:
        return QStringLiteral("4:3");
    }
    return {};
}
