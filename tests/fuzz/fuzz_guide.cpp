// Guide answers with Base64 titles and descriptions and times in every form. Where QJsonDocument
// accepts the body too (and its numbers are plain), the decoder's entries are the ones
// EpgEntry::fromJson builds from QJsonDocument's objects.

#include "fuzz_support.h"

#include "api/epg_entry.h"
#include "api/xtream_decode.h"

#include <QTimeZone>

#include <cstdlib>
#include <ctime>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A zone with an offset and summer time makes the conversions to local time do something.
    setenv("TZ", "Europe/Lisbon", 1);
    tzset();
    return 0;
}

namespace {
QString describe(const QList<EpgEntry> &entries)
{
    QStringList lines;
    for (const EpgEntry &e : entries)
        lines << QStringLiteral("[%1|%2|%3|%4]").arg(e.title, e.description, e.start.toString(Qt::ISODateWithMs),
                                                    e.stop.toString(Qt::ISODateWithMs));
    return lines.join(QLatin1Char(' ')).left(3000);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1710000000).toLocalTime();
    const XtreamDecode::Epg epg = XtreamDecode::epg(body, now);
    for (const EpgEntry &e : epg.entries) {
        (void)e.timeRange();
        (void)e.progress(now);
    }
    if (!epg.valid || !fuzz::comparableJson(body))
        return 0;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return 0;
    const QJsonValue listings = doc.object().value(QLatin1String("epg_listings"));
    if (!listings.isArray())
        return 0;
    QList<EpgEntry> reference;
    for (const QJsonValue &item : listings.toArray()) {
        if (!item.isObject())
            return 0;
        const auto entry = EpgEntry::fromJson(item.toObject(), now);
        if (!entry)
            return 0;
        reference.append(*entry);
    }
    if (epg.failed)
        fuzz::fail("the decoder failed a guide QJsonDocument reads whole", describe(reference));
    bool same = reference.size() == epg.entries.size();
    for (qsizetype i = 0; same && i < reference.size(); ++i) {
        const EpgEntry &a = reference.at(i), &b = epg.entries.at(i);
        same = a.title == b.title && a.description == b.description && a.start == b.start && a.stop == b.stop;
    }
    if (!same)
        fuzz::fail("guide entries differ from QJsonDocument's",
                   QLatin1String("decoder:   ") + describe(epg.entries) + QLatin1String("\nreference: ") + describe(reference));
    return 0;
}
