#pragma once

// Shared by the libFuzzer targets: reading choices off the front of an input, and a plain reading of
// the list actions through QJsonDocument to hold the decoder's records against.

#include "api/json_text.h"
#include "api/records.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace fuzz {

// A finding: print what differs and stop, so that libFuzzer keeps the input.
[[noreturn]] inline void fail(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "FUZZ FINDING: %s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

// Choices taken from the front of the input; the rest is the body.
class Input
{
public:
    Input(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    unsigned byte()
    {
        if (m_at >= m_size)
            return 0;
        return m_data[m_at++];
    }
    unsigned u16() { return byte() | (byte() << 8); }
    QByteArray rest() const
    {
        return m_at >= m_size ? QByteArray() : QByteArray(reinterpret_cast<const char *>(m_data + m_at), qsizetype(m_size - m_at));
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Whether the two readings can be held against each other: every escape is one JSON has (QJsonDocument
// takes "\_" as "_", the decoder leaves keys it does not read unchecked), no string holds a raw
// control character, and every number outside strings is a plain integer that a double holds exactly,
// so that QJsonDocument's numbers give back the literal the decoder keeps ("1.0" and "1e2" do not).
inline bool comparableJson(const QByteArray &body)
{
    bool inString = false;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            if (uchar(c) < 0x20)
                return false;
            if (c == '\\') {
                if (i + 1 >= body.size() || std::string_view("\"\\/bfnrtu").find(body[i + 1]) == std::string_view::npos)
                    return false;
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9'))
            continue;
        qsizetype end = i;
        while (end < body.size() && std::string_view("+-.eE0123456789").find(body[end]) != std::string_view::npos)
            ++end;
        const QByteArray token = body.mid(i, end - i);
        const QByteArray digits = token.startsWith('-') ? token.mid(1) : token;
        if (digits.isEmpty() || digits.size() > 15 || token == "-0" || (digits.size() > 1 && digits[0] == '0')
            || !std::all_of(digits.begin(), digits.end(), [](char d) { return d >= '0' && d <= '9'; }))
            return false;
        i = end - 1;
    }
    return true;
}

// The integer rule of the records: optional white space and "+", then a decimal integer of 64 bits.
inline qint64 integerOf(const QString &text, qint64 fallback = 0)
{
    std::string s = text.toStdString();
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front()))
        s.erase(s.begin());
    while (!s.empty() && space(s.back()))
        s.pop_back();
    if (!s.empty() && s.front() == '+')
        s.erase(s.begin());
    qint64 value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || error != std::errc() || end != s.data() + s.size())
        return fallback;
    return value;
}

inline QString text(const QJsonObject &o, const char *key, const QString &fallback = QString())
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString() || v.isDouble() || v.isBool())
        return jsonTextForm(v);
    return fallback;
}

inline qint64 integer(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() || v.isDouble() || v.isBool() ? integerOf(jsonTextForm(v)) : 0;
}

inline QString extension(const QJsonObject &o)
{
    QString ext = text(o, "container_extension");
    const auto space = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v'; };
    while (!ext.isEmpty() && space(ext.front()))
        ext.remove(0, 1);
    while (!ext.isEmpty() && space(ext.back()))
        ext.chop(1);
    if (ext.isEmpty())
        return QStringLiteral("mp4");
    if (std::any_of(ext.cbegin(), ext.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; }))
        return ext.toLower();
    return ext;
}

// One record as a row of texts, from the decoder and from a QJsonObject.
inline QStringList row(const LiveCategory &c) { return {c.category_id, c.category_name}; }
inline QStringList row(const VodCategory &c) { return {c.category_id, c.category_name}; }
inline QStringList row(const SeriesCategory &c) { return {c.category_id, c.category_name}; }
inline QStringList row(const LiveChannel &c)
{
    return {QString::number(c.stream_id), c.name, c.stream_icon, c.category_id, c.tv_archive ? QStringLiteral("1") : QStringLiteral("0")};
}
inline QStringList row(const VodStream &m)
{
    return {QString::number(m.stream_id), QString::number(m.added), m.name, m.stream_icon, m.category_id, m.container_extension};
}
inline QStringList row(const SeriesStream &s)
{
    return {QString::number(s.series_id), QString::number(s.last_modified), s.name, s.cover, s.category_id};
}

template<typename Record>
QStringList referenceRow(const QJsonObject &o);
template<>
inline QStringList referenceRow<LiveCategory>(const QJsonObject &o) { return {text(o, "category_id"), text(o, "category_name")}; }
template<>
inline QStringList referenceRow<VodCategory>(const QJsonObject &o) { return referenceRow<LiveCategory>(o); }
template<>
inline QStringList referenceRow<SeriesCategory>(const QJsonObject &o) { return referenceRow<LiveCategory>(o); }
template<>
inline QStringList referenceRow<LiveChannel>(const QJsonObject &o)
{
    const bool archive = text(o, "tv_archive") == QLatin1String("1");
    return {QString::number(integer(o, "stream_id")), text(o, "name"), text(o, "stream_icon"), text(o, "category_id"),
            archive ? QStringLiteral("1") : QStringLiteral("0")};
}
template<>
inline QStringList referenceRow<VodStream>(const QJsonObject &o)
{
    return {QString::number(integer(o, "stream_id")), QString::number(integer(o, "added")), text(o, "name"),
            text(o, "stream_icon"), text(o, "category_id"), extension(o)};
}
template<>
inline QStringList referenceRow<SeriesStream>(const QJsonObject &o)
{
    return {QString::number(integer(o, "series_id")), QString::number(integer(o, "last_modified")), text(o, "name"),
            text(o, "cover"), text(o, "category_id")};
}

// Column of the sort key (largest first, ties in order), or -1.
template<typename Record>
constexpr int sortColumn()
{
    return std::is_same_v<Record, VodStream> || std::is_same_v<Record, SeriesStream> ? 1 : -1;
}

// nullopt when QJsonDocument refuses the body.
template<typename Record>
std::optional<QList<QStringList>> referenceList(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    QList<QStringList> rows;
    if (!doc.isArray())
        return rows;
    for (const QJsonValue &item : doc.array()) {
        if (!item.isObject())
            return QList<QStringList>();
        rows.append(referenceRow<Record>(item.toObject()));
    }
    if constexpr (sortColumn<Record>() >= 0)
        std::stable_sort(rows.begin(), rows.end(), [](const QStringList &a, const QStringList &b) {
            return a[sortColumn<Record>()].toLongLong() > b[sortColumn<Record>()].toLongLong();
        });
    return rows;
}

template<typename Record>
std::optional<QList<QStringList>> rows(const std::optional<QList<Record>> &list)
{
    if (!list)
        return std::nullopt;
    QList<QStringList> out;
    for (const Record &r : *list)
        out.append(row(r));
    return out;
}

inline QString describe(const std::optional<QList<QStringList>> &rows)
{
    if (!rows)
        return QStringLiteral("(refused)");
    QStringList lines;
    for (const QStringList &r : *rows)
        lines << QLatin1Char('[') + r.join(QLatin1String("|")) + QLatin1Char(']');
    return QString::number(rows->size()) + QLatin1String(" records: ") + lines.join(QLatin1Char(' ')).left(2000);
}

// Where both accept a body with plain numbers, the decoder's records are QJsonDocument's.
template<typename Record>
void checkAgainstReference(const QByteArray &body, const std::optional<QList<Record>> &decoded)
{
    if (!decoded || !comparableJson(body))
        return;
    const auto reference = referenceList<Record>(body);
    if (!reference)
        return;
    const auto mine = rows(decoded);
    if (mine != reference)
        fail("decoder and QJsonDocument disagree",
             QLatin1String("decoder:   ") + describe(mine) + QLatin1String("\nreference: ") + describe(reference));
}

// The six list actions, chosen by a byte.
template<typename Fn>
void withRecordType(unsigned choice, Fn fn)
{
    switch (choice % 6) {
    case 0: fn(LiveCategory{}); break;
    case 1: fn(VodCategory{}); break;
    case 2: fn(SeriesCategory{}); break;
    case 3: fn(LiveChannel{}); break;
    case 4: fn(VodStream{}); break;
    default: fn(SeriesStream{}); break;
    }
}

} // namespace fuzz
