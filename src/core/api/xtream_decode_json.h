#pragma once

// The readers every decoder of player API bodies shares: values to text and numbers, shared
// texts, the check of a whole document. Only the decoder's own files include this.

#include "api/xtream_decode.h"
#include "log/console.h"

#include <QString>

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace XtreamDecode::detail {

namespace od = simdjson::ondemand;
using simdjson::simdjson_result;

// Each thread keeps its parser (and its buffers) between small bodies. A parser's buffers grow to
// the largest document it has seen, so a big body gets a parser of its own that goes with it.
inline constexpr size_t kKeptParserBytes = 1024 * 1024;
static_assert(XtreamDecode::kBodyPadding >= qint64(simdjson::SIMDJSON_PADDING));

inline od::parser &threadParser()
{
    thread_local od::parser parser;
    return parser;
}

template<typename T>
T must(simdjson_result<T> &&result)
{
    T value;
    if (const auto error = std::move(result).get(value))
        throw simdjson::simdjson_error(error);
    return value;
}

struct Input
{
    simdjson::padded_string owned;
    simdjson::padded_string_view view;

    explicit Input(const QByteArray &body)
    {
        // Names in broken UTF-8 must not lose the whole list: such bytes become U+FFFD.
        if (!simdjson::validate_utf8(body.constData(), size_t(body.size()))) {
            const QByteArray clean = QString::fromUtf8(body).toUtf8();
            owned = simdjson::padded_string(clean.constData(), size_t(clean.size()));
            view = owned;
        } else if (body.capacity() - body.size() >= qsizetype(simdjson::SIMDJSON_PADDING)) {
            // The body already has the padding the parser reads past its end: no copy.
            view = simdjson::padded_string_view(body.constData(), size_t(body.size()), size_t(body.capacity()));
        } else {
            owned = simdjson::padded_string(body.constData(), size_t(body.size()));
            view = owned;
        }
    }
};

inline std::string_view trimmed(std::string_view s)
{
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

// A decimal integer with optional sign and surrounding white space; anything else (fractions,
// exponents, more than 64 bits) is unparseable.
inline std::optional<qint64> parseInteger(std::string_view s)
{
    // Plain digits, too few to overflow, are nearly every time and id.
    if (!s.empty() && s.size() <= 18) {
        qint64 value = 0;
        size_t i = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
            value = value * 10 + (s[i] - '0');
        if (i == s.size())
            return value;
    }
    s = trimmed(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return std::nullopt;
    qint64 value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

inline QString toQString(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The text form of a scalar: strings as they are, numbers as their literal, booleans as
// "true"/"false". Null (and containers) give nullopt, so the field keeps its default.
struct Text
{
    enum Kind { none, string, number, boolean } kind = none;
    std::string_view view; // valid until the next value is read
    bool flag = false;
};

inline Text textOf(od::value value)
{
    switch (must(value.type())) {
    case od::json_type::string: {
        // Most strings hold no escapes: read them where they lie instead of unescaping a copy first.
        const std::string_view token = trimmed(value.raw_json_token());
        if (token.size() >= 2 && token.back() == '"' && !std::memchr(token.data(), '\\', token.size()))
            return {Text::string, token.substr(1, token.size() - 2), false};
        return {Text::string, must(value.get_string()), false};
    }
    case od::json_type::number:
        return {Text::number, trimmed(value.raw_json_token()), false};
    case od::json_type::boolean: {
        const bool b = must(value.get_bool());
        return {Text::boolean, b ? std::string_view("true") : std::string_view("false"), b};
    }
    default:
        return {};
    }
}

inline QString textField(od::value value, const QString &fallback = QString())
{
    const Text t = textOf(value);
    if (t.kind == Text::none)
        return fallback;
    return toQString(t.view);
}

inline std::optional<QString> optionalText(od::value value)
{
    const Text t = textOf(value);
    if (t.kind == Text::none)
        return std::nullopt;
    return toQString(t.view);
}

inline qint64 integerField(od::value value, qint64 fallback = 0)
{
    const Text t = textOf(value);
    if (t.kind == Text::none)
        return fallback;
    return parseInteger(t.view).value_or(fallback);
}

// Category ids and file extensions repeat thousands of times: share one QString per value.
class Interner
{
public:
    const QString &get(std::string_view s)
    {
        // Such values are short: a few bytes read as one number find them again without hashing
        // and comparing strings.
        if (s.size() <= sizeof(quint64)) {
            quint64 bits = 0;
            for (size_t i = 0; i < s.size(); ++i)
                bits |= quint64(uchar(s[i])) << (8 * i);
            Recent &recent = m_recent[((bits * 0x9E3779B97F4A7C15ULL) >> 56) ^ s.size()];
            if (recent.text && recent.bits == bits && recent.size == s.size())
                return *recent.text;
            recent = {bits, s.size(), &lookUp(s)};
            return *recent.text;
        }
        return lookUp(s);
    }

private:
    const QString &lookUp(std::string_view s)
    {
        auto it = m_map.find(s);
        if (it == m_map.end())
            it = m_map.emplace(std::string(s), toQString(s)).first;
        return it->second;
    }

    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Recent
    {
        quint64 bits = 0;
        size_t size = 0;
        const QString *text = nullptr; // the map's nodes stay where they are
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_map;
    std::array<Recent, 256 + 8> m_recent{};
};

inline QString internedText(od::value value, Interner &interner)
{
    const Text t = textOf(value);
    if (t.kind == Text::none)
        return QString();
    return interner.get(t.view);
}

// Consumes a whole value or document, so that a body of another shape is still checked for valid JSON.
template<typename Node>
void walk(Node &&node, int depth)
{
    if (depth > kMaxDepth)
        throw simdjson::simdjson_error(simdjson::DEPTH_ERROR);
    switch (must(node.type())) {
    case od::json_type::object:
        for (auto field : must(node.get_object()))
            walk(must(std::move(field)).value(), depth + 1);
        break;
    case od::json_type::array:
        for (auto item : must(node.get_array()))
            walk(must(std::move(item)), depth + 1);
        break;
    case od::json_type::string:
        must(node.get_string());
        break;
    case od::json_type::number:
        must(node.get_number());
        break;
    case od::json_type::boolean:
        must(node.get_bool());
        break;
    case od::json_type::null:
        if (!must(node.is_null()))
            throw simdjson::simdjson_error(simdjson::INCORRECT_TYPE);
        break;
    }
}

inline void requireEnd(od::document &doc)
{
    // A location left after the root value means more content follows it.
    const char *location = nullptr;
    if (doc.current_location().get(location) == simdjson::SUCCESS)
        throw simdjson::simdjson_error(simdjson::TRAILING_CONTENT);
}

// Runs fn on a parsed document; nullopt when the body is not valid JSON.
template<typename Fn>
auto withDocument(const QByteArray &body, Fn fn) -> std::optional<decltype(fn(std::declval<od::document &>()))>
{
    try {
        Input input(body);
        std::optional<od::parser> own;
        if (size_t(body.size()) > kKeptParserBytes)
            own.emplace();
        od::document doc = must((own ? *own : threadParser()).iterate(input.view));
        auto result = fn(doc);
        requireEnd(doc);
        return result;
    } catch (const simdjson::simdjson_error &error) {
        consoleLine(QStringLiteral("[API] body is not valid JSON: ") + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

} // namespace XtreamDecode::detail
