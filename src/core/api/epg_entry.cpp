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

// Shorter unpadded text is taken as plain: most short words ("TVI", "Sic") are valid unpadded
// Base64 of some two-byte noise.
constexpr qsizetype kMinUnpaddedBase64 = 8;

int sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

// Base64 (RFC 4648) in the standard or the URL-safe alphabet, with or without its padding, with line
// breaks anywhere; std::nullopt for anything else. Unused bits of the last group must be zero, which
// keeps most plain words that happen to use only Base64 letters as they are.
std::optional<QByteArray> base64Bytes(const QString &text)
{
    QByteArray b64;
    b64.reserve(text.size() + 3);
    bool standard = false, urlSafe = false;
    qsizetype padding = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\r' || u == '\n')
            continue;
        if (u == '=') {
            ++padding;
            continue;
        }
        if (padding > 0 || u > 0x7f)
            return std::nullopt;
        char ch = char(u);
        if (ch == '+' || ch == '/') {
            standard = true;
        } else if (ch == '-' || ch == '_') {
            urlSafe = true;
            ch = ch == '-' ? '+' : '/';
        }
        if (sextet(ch) < 0)
            return std::nullopt;
        b64.append(ch);
    }
    const qsizetype rest = b64.size() % 4;
    if (b64.isEmpty() || (standard && urlSafe) || rest == 1 || padding > 2)
        return std::nullopt;
    if (padding > 0 && (rest == 0 || rest + padding != 4))
        return std::nullopt;
    if (padding == 0 && rest != 0 && b64.size() < kMinUnpaddedBase64)
        return std::nullopt;
    if (rest != 0 && (sextet(b64.back()) & (rest == 2 ? 0x0f : 0x03)) != 0)
        return std::nullopt;
    b64.append(QByteArray((4 - rest) % 4, '='));
    auto decoded = QByteArray::fromBase64Encoding(b64, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

QString decodeText(const std::optional<QString> &value)
{
    if (!value || value->isEmpty())
        return QString();
    const auto bytes = base64Bytes(*value);
    if (!bytes)
        return *value;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(*bytes);
    if (utf8.hasError())
        return *value;
    // Control characters are no title's: the text was plain after all.
    const bool control = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0x7f;
    });
    return control ? *value : text;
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

// nullopt: missing, unreadable or outside the representable range.
std::optional<QDateTime> readTime(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    const QString text = value->trimmed();
    // XMLTV's "YYYYMMDDhhmmss +hhmm": fourteen digits are a date, never Unix seconds.
    static const QRegularExpression xmltv(QStringLiteral("^(\\d{14})(?:\\s*([+-])(\\d{2}):?(\\d{2}))?$"));
    if (const auto m = xmltv.match(text); m.hasMatch()) {
        const QDateTime local = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMddHHmmss"));
        if (!local.isValid())
            return std::nullopt;
        if (m.captured(2).isEmpty())
            return local;
        const int offset = (m.captured(3).toInt() * 3600 + m.captured(4).toInt() * 60) * (m.captured(2) == QLatin1String("-") ? -1 : 1);
        return QDateTime(local.date(), local.time(), QTimeZone(offset)).toLocalTime();
    }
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
        return std::nullopt;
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

QList<EpgEntry> EpgEntry::fromListings(const QList<Texts> &listings, const QDateTime &now)
{
    QList<EpgEntry> entries;
    entries.reserve(listings.size());
    std::vector<QDateTime> starts; // the starts that were read, sorted
    std::vector<qsizetype> open;   // entries whose stop could not be read
    for (const Texts &t : listings) {
        const auto start = readTime(t.start);
        const auto stop = readTime(t.stop);
        if (start)
            starts.push_back(*start);
        if (!stop)
            open.push_back(entries.size());
        entries.append(EpgEntry{decodeText(t.title), decodeText(t.description), start.value_or(now), stop.value_or(QDateTime())});
    }
    // Giving such a listing the current time as its end would stretch an old one over every day since.
    std::sort(starts.begin(), starts.end());
    for (const qsizetype i : open) {
        EpgEntry &e = entries[i];
        const auto next = std::upper_bound(starts.begin(), starts.end(), e.start);
        e.stop = next != starts.end() ? *next : e.start.addSecs(3600);
    }
    return entries;
}

EpgEntry EpgEntry::fromText(const Texts &texts, const QDateTime &now)
{
    return fromListings({texts}, now).constFirst();
}

EpgEntry EpgEntry::fromJson(const QJsonObject &map, const QDateTime &now)
{
    Texts texts{field(map, "title"), field(map, "description"), field(map, "start_timestamp"), field(map, "stop_timestamp")};
    if (!texts.start)
        texts.start = field(map, "start");
    if (!texts.stop)
        texts.stop = field(map, "stop");
    return fromText(texts, now);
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
