#pragma once

#include <QDateTime>
#include <QJsonObject>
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

    // Builds an entry from one guide listing:
    //  - "title"/"description": Base64 (RFC 4648) then UTF-8; if either step fails, the text as
    //    received; missing or empty gives "";
    //  - start from "start_timestamp" (else "start"), stop from "stop_timestamp" (else "stop"):
    //    integer text = Unix seconds (UTC) shown in local time; other text = ISO 8601 with "T" or a
    //    space, without a zone = local time, with "Z"/offset = converted to local; missing or
    //    unreadable = `now`.
    // None only when an integer time lies outside the representable range (that fails the request).
    static std::optional<EpgEntry> fromJson(const QJsonObject &map, const QDateTime &now);

    // Same rules, from the text forms of the six keys (a number's text form is its decimal text;
    // std::nullopt = key missing or null).
    static std::optional<EpgEntry> fromText(const std::optional<QString> &title,
                                            const std::optional<QString> &description,
                                            const std::optional<QString> &start,
                                            const std::optional<QString> &stop, const QDateTime &now);

    // "HH:mm - HH:mm" in local time, e.g. "20:05 - 21:30".
    QString timeRange() const;
    bool isCurrent(const QDateTime &now) const; // start < now < stop
    bool isPast(const QDateTime &now) const;    // now > stop
    double progress(const QDateTime &now) const; // 0 before start, 1 after stop, clamped fraction between

    bool isCurrent(const Clock &clock) const;
    bool isPast(const Clock &clock) const;
    double progress(const Clock &clock) const;
};
