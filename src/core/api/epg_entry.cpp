#include "api/epg_entry.h"

#include "api/json_text.h"

#include "platform/clock.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

// The widest range of instants the guide accepts (100,000,000 days either side of the epoch).
constexpr qint64 kMaxEpochSeconds = 8640000000000LL;

// Base64 as RFC 4648 writes it: the standard alphabet in whole groups of four, padded with "=".
// Qt's decoder also takes unpadded text, which would turn plain titles such as "RTP" into noise.
bool isBase64(const QString &text)
{
    if (text.isEmpty() || text.size() % 4 != 0)
        return false;
    const qsizetype padding = text.endsWith(QLatin1String("==")) ? 2 : text.endsWith(QLatin1Char('=')) ? 1 : 0;
    return std::all_of(text.cbegin(), text.cend() - padding, [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/';
    });
}

QString decodeText(const std::optional<QString> &value)
{
    if (!value || value->isEmpty())
        return QString();
    if (!isBase64(*value))
        return *value;
    const auto decoded = QByteArray::fromBase64Encoding(value->toLatin1(), QByteArray::Base64Encoding
                                                                            | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return *value;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(*decoded);
    if (utf8.hasError())
        return *value;
    return text;
}

// ISO 8601's basic form ("20240305T073000+0100") in the extended form Qt reads.
QString extendedIso(const QString &text)
{
    static const QRegularExpression basic(QStringLiteral(
        "^(\\d{4})(\\d{2})(\\d{2})[T ](\\d{2})(\\d{2})(\\d{2})?(\\.\\d+)?(Z|[+-]\\d{2}(?::?\\d{2})?)?$"));
    const auto m = basic.match(text);
    if (!m.hasMatch())
        return text;
    QString zone = m.captured(8);
    if (zone.size() == 5)
        zone.insert(3, QLatin1Char(':'));
    return QStringLiteral("%1-%2-%3T%4:%5:%6%7%8")
        .arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4), m.captured(5),
             m.captured(6).isEmpty() ? QStringLiteral("00") : m.captured(6), m.captured(7), zone);
}

// nullopt: outside the representable range (fails the request).
std::optional<QDateTime> readTime(const std::optional<QString> &value, const QDateTime &now)
{
    if (!value)
        return now;
    const QString text = value->trimmed();
    bool isInteger = false;
    const qint64 seconds = text.toLongLong(&isInteger);
    if (isInteger) {
        if (seconds > kMaxEpochSeconds || seconds < -kMaxEpochSeconds)
            return std::nullopt;
        return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
    }
    QString iso = text;
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
        iso[10] = QLatin1Char('T');
    QDateTime parsed = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(extendedIso(text), Qt::ISODateWithMs);
    if (!parsed.isValid())
        return now;
    return parsed.toLocalTime();
}


std::optional<QString> field(const QJsonObject &map, const char *key)
{
    const QJsonValue value = map.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return jsonTextForm(value);
}

} // namespace

std::optional<EpgEntry> EpgEntry::fromText(const std::optional<QString> &title,
                                           const std::optional<QString> &description,
                                           const std::optional<QString> &start,
                                           const std::optional<QString> &stop, const QDateTime &now)
{
    const auto startTime = readTime(start, now);
    const auto stopTime = readTime(stop, now);
    if (!startTime || !stopTime)
        return std::nullopt;
    return EpgEntry{decodeText(title), decodeText(description), *startTime, *stopTime};
}

std::optional<EpgEntry> EpgEntry::fromJson(const QJsonObject &map, const QDateTime &now)
{
    auto start = field(map, "start_timestamp");
    if (!start)
        start = field(map, "start");
    auto stop = field(map, "stop_timestamp");
    if (!stop)
        stop = field(map, "stop");
    return fromText(field(map, "title"), field(map, "description"), start, stop, now);
}

QString EpgEntry::timeRange() const
{
    const QString format = QStringLiteral("HH:mm");
    return start.toLocalTime().toString(format) + QStringLiteral(" - ") + stop.toLocalTime().toString(format);
}

bool EpgEntry::isCurrent(const QDateTime &now) const
{
    return now > start && now < stop;
}

bool EpgEntry::isPast(const QDateTime &now) const
{
    return now > stop;
}

double EpgEntry::progress(const QDateTime &now) const
{
    if (now < start)
        return 0.0;
    if (now > stop)
        return 1.0;
    const qint64 total = start.secsTo(stop);
    if (total <= 0)
        return 1.0;
    return std::clamp(static_cast<double>(start.secsTo(now)) / static_cast<double>(total), 0.0, 1.0);
}

bool EpgEntry::isCurrent(const Clock &clock) const
{
    return isCurrent(clock.now());
}

bool EpgEntry::isPast(const Clock &clock) const
{
    return isPast(clock.now());
}

double EpgEntry::progress(const Clock &clock) const
{
    return progress(clock.now());
}
