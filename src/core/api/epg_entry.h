#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class Clock;

// One programme of the guide. Times are local date-times.
struct EpgEntry
{
    QString title;
    QString description;
    QDateTime start;
    QDateTime stop;

    // The texts of one guide listing as sent (a number's text form is its decimal text; std::nullopt =
    // key missing or null): start from "start_timestamp" (else "start"), stop from "stop_timestamp"
    // (else "stop").
    struct Texts
    {
        std::optional<QString> title;
        std::optional<QString> description;
        std::optional<QString> start;
        std::optional<QString> stop;
    };

    // Builds the entries of one channel's listings, in the same order:
    //  - "title"/"description": Base64 (either alphabet, padded or not, line breaks allowed) then
    //    UTF-8; text that is not Base64, or whose bytes are not readable text, stays as received;
    //    missing or empty gives "";
    //  - times: "YYYYMMDDhhmmss" with an optional " +0100" offset (local time without one); other
    //    digits only = Unix seconds (UTC) shown in local time; other text = ISO 8601 with "T" or a
    //    space, without a zone = local time, with "Z"/offset = converted to local;
    //  - a start that cannot be read (missing, unreadable, out of range) is `now`; a stop that cannot
    //    be read is where the channel's next listing starts, or one hour after the start for the last.
    static QList<EpgEntry> fromListings(const QList<Texts> &listings, const QDateTime &now);
    // One listing on its own (so an unreadable stop is one hour after the start).
    static EpgEntry fromText(const Texts &texts, const QDateTime &now);
    static EpgEntry fromJson(const QJsonObject &map, const QDateTime &now);

    // "HH:mm - HH:mm" in local time, e.g. "20:05 - 21:30".
    QString timeRange() const;
    bool isCurrent(const QDateTime &now) const; // start < now < stop
    bool isPast(const QDateTime &now) const;    // now > stop
    double progress(const QDateTime &now) const; // 0 before start, 1 after stop, clamped fraction between

    bool isCurrent(const Clock &clock) const;
    bool isPast(const Clock &clock) const;
    double progress(const Clock &clock) const;
};
