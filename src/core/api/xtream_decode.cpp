#include "api/xtream_decode.h"
#include "log/console.h"

#include <QHash>
#include <QString>

#include <simdjson.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELKARAN_WIDE_SCAN 1
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace XtreamDecode {

namespace od = simdjson::ondemand;
using simdjson::simdjson_result;

// simdjson 3.0 fixes the inline half of its on-demand parser at compile time: with Debian's flags the
// portable one (the half in its library still picks the widest at run time). Building that inline
// code twice in one binary would let the linker mix the two up, so only our own element scan has
// wide versions, in functions of their own.
const char *implementation()
{
    static const std::string name = simdjson::builtin_implementation()->name();
    return name.c_str();
}

namespace {

// Each thread keeps its parser (and its buffers) between small bodies. A parser's buffers grow to
// the largest document it has seen, so a big body gets a parser of its own that goes with it.
constexpr size_t kKeptParserBytes = 1024 * 1024;
static_assert(XtreamDecode::kBodyPadding >= qint64(simdjson::SIMDJSON_PADDING));

od::parser &threadParser()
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

std::string_view trimmed(std::string_view s)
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
std::optional<qint64> parseInteger(std::string_view s)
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

QString toQString(std::string_view s)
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

Text textOf(od::value value)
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

QString textField(od::value value, const QString &fallback = QString())
{
    const Text t = textOf(value);
    if (t.kind == Text::none)
        return fallback;
    return toQString(t.view);
}

std::optional<QString> optionalText(od::value value)
{
    const Text t = textOf(value);
    if (t.kind == Text::none)
        return std::nullopt;
    return toQString(t.view);
}

qint64 integerField(od::value value, qint64 fallback = 0)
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

QString internedText(od::value value, Interner &interner)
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

void requireEnd(od::document &doc)
{
    // A location left after the root value means more content follows it.
    const char *location = nullptr;
    if (doc.current_location().get(location) == simdjson::SUCCESS)
        throw simdjson::simdjson_error(simdjson::TRAILING_CONTENT);
}

// ---- records from one JSON object

template<typename Category>
Category category(od::object object, Interner &interner)
{
    Category c;
    for (auto f : object) {
        od::field field = must(std::move(f));
        const od::raw_json_string key = field.key();
        if (key == "category_id")
            c.category_id = internedText(field.value(), interner);
        else if (key == "category_name")
            c.category_name = textField(field.value());
    }
    return c;
}

template<typename Record>
Record record(od::object object, Interner &interner);

template<>
LiveCategory record<LiveCategory>(od::object object, Interner &interner)
{
    return category<LiveCategory>(object, interner);
}
template<>
VodCategory record<VodCategory>(od::object object, Interner &interner)
{
    return category<VodCategory>(object, interner);
}
template<>
SeriesCategory record<SeriesCategory>(od::object object, Interner &interner)
{
    return category<SeriesCategory>(object, interner);
}

template<>
LiveChannel record<LiveChannel>(od::object object, Interner &interner)
{
    LiveChannel c;
    for (auto f : object) {
        od::field field = must(std::move(f));
        const od::raw_json_string key = field.key();
        if (key == "stream_id") {
            c.stream_id = integerField(field.value());
        } else if (key == "name") {
            c.name = textField(field.value());
        } else if (key == "stream_icon") {
            c.stream_icon = textField(field.value());
        } else if (key == "category_id") {
            c.category_id = internedText(field.value(), interner);
        } else if (key == "tv_archive") {
            const Text t = textOf(field.value());
            c.tv_archive = t.kind != Text::none && t.view == "1";
        }
    }
    return c;
}

QString normalisedExtension(od::value value, Interner &interner)
{
    const Text t = textOf(value);
    if (t.kind == Text::none)
        return interner.get("mp4");
    const std::string_view ext = trimmed(t.view);
    if (ext.empty())
        return interner.get("mp4");
    if (std::none_of(ext.begin(), ext.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        return interner.get(ext);
    return interner.get(toQString(ext).toLower().toStdString());
}

template<>
VodStream record<VodStream>(od::object object, Interner &interner)
{
    VodStream m;
    m.container_extension = interner.get("mp4");
    for (auto f : object) {
        od::field field = must(std::move(f));
        const od::raw_json_string key = field.key();
        if (key == "stream_id")
            m.stream_id = integerField(field.value());
        else if (key == "name")
            m.name = textField(field.value());
        else if (key == "stream_icon")
            m.stream_icon = textField(field.value());
        else if (key == "added")
            m.added = integerField(field.value());
        else if (key == "category_id")
            m.category_id = internedText(field.value(), interner);
        else if (key == "container_extension")
            m.container_extension = normalisedExtension(field.value(), interner);
    }
    return m;
}

template<>
SeriesStream record<SeriesStream>(od::object object, Interner &interner)
{
    SeriesStream s;
    for (auto f : object) {
        od::field field = must(std::move(f));
        const od::raw_json_string key = field.key();
        if (key == "series_id")
            s.series_id = integerField(field.value());
        else if (key == "name")
            s.name = textField(field.value());
        else if (key == "cover")
            s.cover = textField(field.value());
        else if (key == "last_modified")
            s.last_modified = integerField(field.value());
        else if (key == "category_id")
            s.category_id = internedText(field.value(), interner);
    }
    return s;
}

// Largest key first, equal keys in their order: a stable radix sort a byte at a time, which skips the
// bytes every key shares (the high bytes of timestamps), so a list takes a few passes over the pairs.
void radixSortDescending(std::vector<std::pair<qint64, qsizetype>> &order)
{
    // Flipping the sign bit orders signed keys as unsigned ones; inverting the whole makes it descending.
    const auto digit = [](qint64 key, int shift) { return unsigned((~(quint64(key) ^ (quint64(1) << 63)) >> shift) & 0xFF); };
    std::vector<std::pair<qint64, qsizetype>> buffer(order.size());
    for (int shift = 0; shift < 64; shift += 8) {
        std::array<size_t, 256> count{};
        for (const auto &p : order)
            ++count[digit(p.first, shift)];
        if (std::find(count.begin(), count.end(), order.size()) != count.end())
            continue;
        size_t sum = 0;
        for (size_t &c : count)
            sum += std::exchange(c, sum);
        for (const auto &p : order)
            buffer[count[digit(p.first, shift)]++] = p;
        order.swap(buffer);
    }
}

// Largest key first; equal keys keep their order. Sorting (key, index) pairs and moving each
// record once is much cheaper than shuffling records of five strings around.
template<typename Record, typename Key>
void sortDescending(QList<Record> &list, Key key)
{
    std::vector<std::pair<qint64, qsizetype>> order;
    order.reserve(size_t(list.size()));
    bool inOrder = true;
    for (qsizetype i = 0; i < list.size(); ++i) {
        order.emplace_back(key(list[i]), i);
        inOrder = inOrder && (i == 0 || order[size_t(i) - 1].first >= order.back().first);
    }
    if (inOrder)
        return;
    radixSortDescending(order);
    // The records move into their places in the list itself (cycle by cycle), so a second list of
    // records is never needed beside the first. They are relocatable, so a move is a copy of bytes:
    // no text is touched, and every record ends in exactly one place.
    static_assert(QTypeInfo<Record>::isRelocatable);
    auto *const bytes = reinterpret_cast<unsigned char *>(list.data());
    const auto slot = [bytes](size_t i) { return bytes + i * sizeof(Record); };
    alignas(Record) unsigned char held[sizeof(Record)];
    for (size_t start = 0; start < order.size(); ++start) {
        if (order[start].second < 0 || size_t(order[start].second) == start)
            continue;
        size_t at = start;
        std::memcpy(held, slot(start), sizeof(Record));
        while (true) {
            const size_t from = size_t(order[at].second);
            order[at].second = -1;
            if (from == start) {
                std::memcpy(slot(at), held, sizeof(Record));
                break;
            }
            std::memcpy(slot(at), slot(from), sizeof(Record));
            at = from;
        }
    }
}

template<typename Record>
void sortList(QList<Record> &)
{
}
template<>
void sortList<VodStream>(QList<VodStream> &list)
{
    sortDescending(list, [](const VodStream &m) { return m.added; });
}
template<>
void sortList<SeriesStream>(QList<SeriesStream> &list)
{
    sortDescending(list, [](const SeriesStream &s) { return s.last_modified; });
}

// "codec_name" of a "video" object, lower-cased; "" for any other shape.
QString codecOf(od::value video)
{
    if (must(video.type()) != od::json_type::object)
        return QString();
    QString codec;
    for (auto f : must(video.get_object())) {
        od::field field = must(std::move(f));
        if (field.key() == "codec_name")
            codec = textField(field.value()).toLower();
    }
    return codec;
}

bool isNull(od::value &value)
{
    return must(value.type()) == od::json_type::null;
}

// An episode's "info": only an object has details; [], a text or null leave them empty.
EpisodeInfo episodeInfo(od::value value)
{
    EpisodeInfo info;
    if (must(value.type()) != od::json_type::object)
        return info;
    for (auto f : must(value.get_object())) {
        od::field field = must(std::move(f));
        const od::raw_json_string key = field.key();
        if (key == "duration")
            info.duration = textField(field.value());
        else if (key == "video")
            info.codec_name = codecOf(field.value());
    }
    return info;
}

// nullopt: not an object (that episode alone is skipped). Without a "season" of its own the episode
// belongs to the season it was listed under.
std::optional<Episode> episode(od::value value, const QString &listedSeason, Interner &interner)
{
    if (must(value.type()) != od::json_type::object)
        return std::nullopt;
    Episode e;
    e.season = listedSeason;
    e.container_extension = interner.get("mp4");
    for (auto f : must(value.get_object())) {
        od::field field = must(std::move(f));
        const od::raw_json_string key = field.key();
        if (key == "id") {
            e.id = textField(field.value());
        } else if (key == "title") {
            e.title = textField(field.value());
        } else if (key == "episode_num") {
            e.episode_num = integerField(field.value());
        } else if (key == "season") {
            const Text t = textOf(field.value());
            if (t.kind != Text::none && !trimmed(t.view).empty())
                e.season = interner.get(t.view);
        } else if (key == "container_extension") {
            const Text t = textOf(field.value());
            if (t.kind != Text::none)
                e.container_extension = interner.get(t.view);
        } else if (key == "info") {
            e.info = episodeInfo(field.value());
        } else if (key == "added") {
            e.added = integerField(field.value());
        }
    }
    return e;
}

// The episodes of one season as sent: an array, or an object keyed "0", "1", ... (a PHP array with
// gaps) whose values count in key order. Items that are not episodes are skipped one by one.
QList<Episode> seasonEpisodes(od::value value, const QString &listedSeason, Interner &interner)
{
    QList<Episode> list;
    const auto type = must(value.type());
    if (type == od::json_type::array) {
        for (auto item : must(value.get_array())) {
            if (auto built = episode(must(std::move(item)), listedSeason, interner))
                list.append(std::move(*built));
        }
    } else if (type == od::json_type::object) {
        std::vector<std::pair<qint64, Episode>> keyed;
        for (auto f : must(value.get_object())) {
            od::field field = must(std::move(f));
            const auto order = parseInteger(must(field.unescaped_key())).value_or(std::numeric_limits<qint64>::max());
            if (auto built = episode(field.value(), listedSeason, interner))
                keyed.emplace_back(order, std::move(*built));
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (auto &entry : keyed)
            list.append(std::move(entry.second));
    } else {
        walk(value, 2);
    }
    return list;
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

} // namespace

namespace {

constexpr qint64 kWindowBytes = 512 * 1024;

// Runs of whole elements of a list, each as [begin, end) of the body, and how many elements in all.
struct Windows
{
    std::vector<std::pair<qint64, qint64>> spans;
    qsizetype elements = 0;
};

// Which bytes of a block of 64 are quotes, backslashes, opening or closing brackets, commas, or not
// white space.
struct BlockMasks
{
    quint64 quote = 0, backslash = 0, open = 0, close = 0, comma = 0, nonSpace = 0;
};

#if defined(VELKARAN_WIDE_SCAN)
// The same masks with the wider registers of newer processors, chosen when the program runs. Only
// these two functions are built for them, and nothing else is ever inlined into them.
__attribute__((target("avx512f,avx512bw"))) void masksAvx512(const char *blocks, int count, BlockMasks *out)
{
    for (int k = 0; k < count; ++k) {
        const char *p = blocks + 64 * k;
        const __m512i v = _mm512_loadu_si512(p);
        const __m512i folded = _mm512_or_si512(v, _mm512_set1_epi8(0x20)); // '[' and ']' become '{' and '}'
        BlockMasks m;
        m.quote = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('"'));
        m.backslash = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\\'));
        m.open = _mm512_cmpeq_epi8_mask(folded, _mm512_set1_epi8('{'));
        m.close = _mm512_cmpeq_epi8_mask(folded, _mm512_set1_epi8('}'));
        m.comma = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(','));
        m.nonSpace = ~(_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(' ')) | _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\t'))
                       | _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\n')) | _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\r')));
        out[k] = m;
    }
}

__attribute__((target("avx2"))) void masksAvx2(const char *blocks, int count, BlockMasks *out)
{
#define VELKARAN_BITS(x, c) (quint64(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8((x), _mm256_set1_epi8(c))))) << (32 * half))
    for (int k = 0; k < count; ++k) {
        const char *p = blocks + 64 * k;
        BlockMasks m;
        quint64 space = 0;
        for (int half = 0; half < 2; ++half) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32 * half));
            const __m256i folded = _mm256_or_si256(v, _mm256_set1_epi8(0x20));
            m.quote |= VELKARAN_BITS(v, '"');
            m.backslash |= VELKARAN_BITS(v, '\\');
            m.open |= VELKARAN_BITS(folded, '{');
            m.close |= VELKARAN_BITS(folded, '}');
            m.comma |= VELKARAN_BITS(v, ',');
            space |= VELKARAN_BITS(v, ' ') | VELKARAN_BITS(v, '\t') | VELKARAN_BITS(v, '\n') | VELKARAN_BITS(v, '\r');
        }
        m.nonSpace = ~space;
        out[k] = m;
    }
#undef VELKARAN_BITS
}
#endif

// The masks of count whole blocks in a row; a call per block would cost as much as the block.
using MasksOf = void (*)(const char *blocks, int count, BlockMasks *out);

struct ScanWay
{
    const char *name;
    MasksOf masks; // null: the portable one
};

// The ways this processor offers, widest first.
const std::vector<ScanWay> &offeredWays()
{
    static const std::vector<ScanWay> ways = [] {
        std::vector<ScanWay> offered;
#if defined(VELKARAN_WIDE_SCAN)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512bw"))
            offered.push_back({"avx512", masksAvx512});
        if (__builtin_cpu_supports("avx2"))
            offered.push_back({"avx2", masksAvx2});
#endif
        offered.push_back({"portable", nullptr});
        return offered;
    }();
    return ways;
}

std::atomic<MasksOf> &chosenMasks()
{
    static std::atomic<MasksOf> chosen{offeredWays().front().masks};
    return chosen;
}

// Where the elements of a top-level array lie, found without parsing them: a big list is then decoded
// a window of elements at a time, so the parser's buffers stay the size of a window instead of growing
// to several times the body, and a body held in pieces can let each piece go once it is decoded. Only
// the array's own brackets and commas are checked here; the parser checks every element.
class ArraySlicer
{
public:
    // The bytes of the body in order; at is the offset of data in the whole body.
    void feed(const char *data, qsizetype size, qint64 at)
    {
        qsizetype i = 0;
        if (m_wide) {
            constexpr int kBatch = 64;
            BlockMasks masks[kBatch];
            while (size - i >= 64 && !m_failed) {
                const int count = int(std::min<qsizetype>(kBatch, (size - i) / 64));
                m_wide(data + i, count, masks);
                for (int k = 0; k < count && !m_failed; ++k, i += 64)
                    block(data + i, 64, at + i, masks[k]);
            }
        }
        for (; i + 64 <= size && !m_failed; i += 64)
            block(data + i, 64, at + i, masksOf(data + i));
        if (i < size && !m_failed) {
            char tail[64];
            std::memset(tail, ' ', sizeof tail);
            std::memcpy(tail, data + i, size_t(size - i));
            block(tail, int(size - i), at + i, masksOf(tail));
        }
    }

    // Consecutive elements grouped into windows of at most kWindowBytes (an element larger than that
    // is a window of its own); nullopt when the body is not one whole array.
    std::optional<Windows> finish()
    {
        if (m_failed || m_phase != After || m_inString)
            return std::nullopt;
        if (m_windowEnd > m_windowBegin)
            m_windows.spans.emplace_back(m_windowBegin, m_windowEnd);
        return std::move(m_windows);
    }

private:
    // A list is mostly short strings and the punctuation between them, and walking it byte by byte
    // cost more than the parser itself. Each block of 64 bytes becomes bit masks instead: which bytes
    // are quotes, backslashes, brackets, commas or not white space; then which lie inside strings.
    using Masks = BlockMasks;

    static Masks masksOf(const char *p)
    {
        Masks m;
#if defined(__SSE2__)
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * k));
            const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20)); // '[' and ']' become '{' and '}'
            const auto bits = [k](__m128i hits) { return quint64(unsigned(_mm_movemask_epi8(hits))) << (16 * k); };
            m.quote |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
            m.backslash |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
            m.open |= bits(_mm_cmpeq_epi8(folded, _mm_set1_epi8('{')));
            m.close |= bits(_mm_cmpeq_epi8(folded, _mm_set1_epi8('}')));
            m.comma |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(',')));
            const __m128i space = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))),
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
            m.nonSpace |= bits(space);
        }
        m.nonSpace = ~m.nonSpace;
#else
        for (int b = 0; b < 64; ++b) {
            const quint64 bit = quint64(1) << b;
            const char c = p[b];
            m.quote |= c == '"' ? bit : 0;
            m.backslash |= c == '\\' ? bit : 0;
            m.open |= c == '[' || c == '{' ? bit : 0;
            m.close |= c == ']' || c == '}' ? bit : 0;
            m.comma |= c == ',' ? bit : 0;
            m.nonSpace |= c != ' ' && c != '\t' && c != '\n' && c != '\r' ? bit : 0;
        }
#endif
        return m;
    }

    // Bits from lo to hi, both included; none when lo > hi.
    static quint64 range(int lo, int hi)
    {
        if (lo > hi || lo > 63 || hi < 0)
            return 0;
        const quint64 from = ~quint64(0) << lo;
        const quint64 to = hi >= 63 ? ~quint64(0) : (quint64(1) << (hi + 1)) - 1;
        return from & to;
    }

    // The bytes escaped by a backslash: in a run of backslashes each pair stands for one, and an odd
    // run escapes the byte after it, which may be the first one of the next block.
    quint64 escapedBytes(quint64 backslash, int length)
    {
        if (!backslash && !m_firstEscaped)
            return 0;
        backslash &= ~m_firstEscaped;
        const quint64 followsEscape = (backslash << 1) | m_firstEscaped;
        constexpr quint64 even = 0x5555555555555555ULL;
        const quint64 oddStarts = backslash & ~even & ~followsEscape;
        quint64 evenStartRuns = 0;
        const bool carry = __builtin_add_overflow(oddStarts, backslash, &evenStartRuns);
        const quint64 escaped = (even ^ (evenStartRuns << 1)) & followsEscape;
        if (length == 64) {
            m_firstEscaped = carry ? 1 : 0;
            return escaped;
        }
        m_firstEscaped = (escaped >> length) & 1;
        return escaped & range(0, length - 1);
    }

    void block(const char *p, int length, qint64 at, const Masks &m)
    {
        const quint64 quotes = m.quote & ~escapedBytes(m.backslash, length);
        // A byte is inside a string when an odd number of quotes lie at or before it.
        quint64 inside = quotes;
        for (int shift = 1; shift < 64; shift *= 2)
            inside ^= inside << shift;
        if (m_inString)
            inside = ~inside;
        m_inString = (inside >> (length - 1)) & 1;
        const quint64 valid = range(0, length - 1);
        const quint64 nonSpace = m.nonSpace & valid;

        int done = -1; // bytes up to here are accounted for in m_content
        if (m_phase == After) {
            m_failed = nonSpace != 0;
            return;
        }
        if (m_phase == Before) {
            if (!nonSpace)
                return;
            const int first = __builtin_ctzll(nonSpace);
            if (p[first] != '[') {
                m_failed = true;
                return;
            }
            m_phase = Inside;
            m_begin = at + first + 1;
            done = first;
        }
        // Only the brackets are walked one by one: a list of objects has four or five commas inside
        // its elements for each one between them, and those inside need no look at all.
        const quint64 live = ~inside & valid & ~range(0, done);
        quint64 brackets = (m.open | m.close) & live;
        const quint64 commas = m.comma & live;
        int from = 0; // the commas before this have been seen
        while (true) {
            const int b = brackets ? __builtin_ctzll(brackets) : 64;
            if (m_depth == 0) {
                for (quint64 level = commas & range(from, b - 1); level; level &= level - 1) {
                    const int k = __builtin_ctzll(level);
                    const bool content = m_content || (nonSpace & range(done + 1, k - 1)) != 0;
                    done = k;
                    if (!content) {
                        m_failed = true;
                        return;
                    }
                    element(m_begin, at + k);
                    m_begin = at + k + 1;
                    m_content = false;
                }
            }
            if (b == 64)
                break;
            brackets &= brackets - 1;
            from = b + 1;
            if ((p[b] | 0x20) == '{') {
                ++m_depth;
                continue;
            }
            if (m_depth > 0) {
                --m_depth;
                continue;
            }
            // The array's closing bracket: a last element, unless the array is empty.
            const bool content = m_content || (nonSpace & range(done + 1, b - 1)) != 0;
            done = b;
            if (p[b] != ']' || (!content && m_windows.elements > 0)) {
                m_failed = true;
                return;
            }
            if (content)
                element(m_begin, at + b);
            m_phase = After;
            m_failed = (nonSpace & range(b + 1, 63)) != 0;
            return;
        }
        m_content = m_content || (nonSpace & range(done + 1, 63)) != 0;
    }

    // Only windows are kept: a list of every element's place costs more in fresh memory than
    // finding the places does.
    void element(qint64 begin, qint64 end)
    {
        ++m_windows.elements;
        if (m_windowEnd > m_windowBegin && end - m_windowBegin > kWindowBytes) {
            m_windows.spans.emplace_back(m_windowBegin, m_windowEnd);
            m_windowBegin = begin;
        } else if (m_windowEnd == m_windowBegin) {
            m_windowBegin = begin;
        }
        m_windowEnd = end;
    }

    enum Phase { Before, Inside, After };
    const MasksOf m_wide = chosenMasks().load(std::memory_order_relaxed);
    Phase m_phase = Before;
    bool m_inString = false;
    quint64 m_firstEscaped = 0; // 1 when the next block's first byte is escaped
    bool m_failed = false;
    bool m_content = false; // something other than white space since the element began
    int m_depth = 0;
    qint64 m_begin = 0;
    Windows m_windows;
    qint64 m_windowBegin = 0, m_windowEnd = 0; // the window being filled; empty when equal
};

// copy(from, to, out) appends the body's bytes [from, to) to out; done(to) says nothing before to is
// needed any more.
template<typename Record, typename Copy, typename Done>
std::optional<QList<Record>> windowedList(const Windows &windows, Copy copy, Done done)
{
    QList<Record> out;
    // Exactly the room the records need: no growth copies while decoding, no slack kept after.
    out.reserve(windows.elements);
    Interner interner;
    bool wrongShape = false;
    std::string window;
    try {
        for (const auto &[from, to] : windows.spans) {
            window.assign(1, '[');
            copy(from, to, window);
            done(to);
            window.push_back(']');
            const size_t length = window.size();
            window.resize(length + simdjson::SIMDJSON_PADDING, ' ');
            od::document doc = must(threadParser().iterate(simdjson::padded_string_view(window.data(), length, window.size())));
            for (auto item : must(doc.get_array())) {
                od::value value = must(std::move(item));
                if (wrongShape || must(value.type()) != od::json_type::object) {
                    wrongShape = true;
                    walk(value, 1);
                    continue;
                }
                out.append(record<Record>(must(value.get_object()), interner));
            }
            requireEnd(doc);
        }
    } catch (const simdjson::simdjson_error &error) {
        consoleLine(QStringLiteral("[API] list body is not valid JSON: ") + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    if (wrongShape)
        return QList<Record>();
    sortList(out);
    return out;
}

template<typename Record>
std::optional<QList<Record>> wholeList(const QByteArray &body)
{
    return withDocument(body, [](od::document &doc) {
        QList<Record> out;
        if (must(doc.type()) != od::json_type::array) {
            walk(doc, 0);
            return out;
        }
        Interner interner;
        bool wrongShape = false;
        od::array items = must(doc.get_array());
        out.reserve(qsizetype(must(items.count_elements())));
        for (auto item : items) {
            od::value value = must(std::move(item));
            if (wrongShape || must(value.type()) != od::json_type::object) {
                wrongShape = true;
                walk(value, 1);
                continue;
            }
            out.append(record<Record>(must(value.get_object()), interner));
        }
        if (wrongShape)
            return QList<Record>();
        sortList(out);
        return out;
    });
}

} // namespace

void BodyPieces::append(const QByteArray &data)
{
    m_size += data.size();
    qsizetype used = 0;
    while (used < data.size()) {
        if (m_pieces.isEmpty() || m_pieces.last().size() >= m_pieceBytes) {
            m_pieces.append(QByteArray());
            m_pieces.last().reserve(m_pieceBytes + 4);
        }
        QByteArray &piece = m_pieces.last();
        const qsizetype take = std::min(data.size() - used, m_pieceBytes - piece.size());
        piece.append(data.constData() + used, take);
        used += take;
        if (piece.size() < m_pieceBytes)
            continue;
        // A piece ends where a character starts, so each piece is whole UTF-8 text on its own.
        qsizetype cut = piece.size();
        for (int back = 0; back < 3 && cut > 0 && (uchar(piece[cut - 1]) & 0xC0) == 0x80; ++back)
            --cut;
        if (cut > 0 && uchar(piece[cut - 1]) >= 0xC0)
            --cut;
        if (cut > 0 && cut < piece.size()) {
            QByteArray rest = piece.mid(cut);
            piece.truncate(cut);
            m_pieces.append(rest);
            m_pieces.last().reserve(m_pieceBytes + 4);
        }
    }
}

bool BodyPieces::isBlank() const
{
    for (const QByteArray &piece : m_pieces)
        for (const char c : piece)
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v')
                return false;
    return true;
}

QStringList scanWays()
{
    QStringList names;
    for (const ScanWay &way : offeredWays())
        names << QString::fromLatin1(way.name);
    return names;
}

bool useScanWay(const QString &name)
{
    for (const ScanWay &way : offeredWays()) {
        if (name == QLatin1String(way.name)) {
            chosenMasks().store(way.masks);
            return true;
        }
    }
    return false;
}

template<typename Record>
std::optional<QList<Record>> list(const QByteArray &body)
{
    if (size_t(body.size()) > kKeptParserBytes && simdjson::validate_utf8(body.constData(), size_t(body.size()))) {
        ArraySlicer slicer;
        slicer.feed(body.constData(), body.size(), 0);
        if (const auto windows = slicer.finish())
            return windowedList<Record>(
                *windows, [&](qint64 from, qint64 to, std::string &out) { out.append(body.constData() + from, size_t(to - from)); },
                [](qint64) {});
    }
    return wholeList<Record>(body);
}

template<typename Record>
std::optional<QList<Record>> list(BodyPieces body)
{
    QList<QByteArray> pieces = body.take();
    qint64 total = 0;
    bool text = true;
    for (const QByteArray &piece : pieces) {
        total += piece.size();
        text = text && simdjson::validate_utf8(piece.constData(), size_t(piece.size()));
    }
    std::optional<Windows> windows;
    if (text && total > qint64(kKeptParserBytes)) {
        ArraySlicer slicer;
        qint64 at = 0;
        for (const QByteArray &piece : pieces) {
            slicer.feed(piece.constData(), piece.size(), at);
            at += piece.size();
        }
        windows = slicer.finish();
    }
    if (!windows) {
        QByteArray all;
        all.reserve(total + kBodyPadding);
        for (const QByteArray &piece : std::exchange(pieces, {}))
            all.append(piece);
        return list<Record>(all);
    }
    // Offsets of the pieces in the body; a piece is let go as soon as no window needs it.
    std::vector<qint64> starts;
    qint64 at = 0;
    for (const QByteArray &piece : pieces) {
        starts.push_back(at);
        at += piece.size();
    }
    qsizetype first = 0; // the first piece still held
    auto pieceOf = [&](qint64 offset) {
        return qsizetype(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
    };
    return windowedList<Record>(
        *windows,
        [&](qint64 from, qint64 to, std::string &out) {
            for (qsizetype k = pieceOf(from); from < to; ++k) {
                const qint64 inPiece = from - starts[size_t(k)];
                const qint64 n = std::min<qint64>(to - from, pieces[k].size() - inPiece);
                out.append(pieces[k].constData() + inPiece, size_t(n));
                from += n;
            }
        },
        [&](qint64 to) {
            for (const qsizetype upTo = pieceOf(to); first < upTo; ++first)
                pieces[first] = QByteArray();
        });
}

template std::optional<QList<LiveCategory>> list<LiveCategory>(const QByteArray &);
template std::optional<QList<VodCategory>> list<VodCategory>(const QByteArray &);
template std::optional<QList<SeriesCategory>> list<SeriesCategory>(const QByteArray &);
template std::optional<QList<LiveChannel>> list<LiveChannel>(const QByteArray &);
template std::optional<QList<VodStream>> list<VodStream>(const QByteArray &);
template std::optional<QList<SeriesStream>> list<SeriesStream>(const QByteArray &);
template std::optional<QList<LiveCategory>> list<LiveCategory>(BodyPieces);
template std::optional<QList<VodCategory>> list<VodCategory>(BodyPieces);
template std::optional<QList<SeriesCategory>> list<SeriesCategory>(BodyPieces);
template std::optional<QList<LiveChannel>> list<LiveChannel>(BodyPieces);
template std::optional<QList<VodStream>> list<VodStream>(BodyPieces);
template std::optional<QList<SeriesStream>> list<SeriesStream>(BodyPieces);

bool isValidJson(const QByteArray &body)
{
    return withDocument(body, [](od::document &doc) {
               walk(doc, 0);
               return true;
           })
        .has_value();
}

std::optional<SeriesDetail> seriesDetail(const QByteArray &body)
{
    // Read field by field: a field of another shape costs that field, an episode of another shape
    // that episode. Only a body that is not JSON at all fails.
    return withDocument(body, [](od::document &doc) {
        SeriesDetail detail;
        if (must(doc.type()) != od::json_type::object) {
            walk(doc, 0);
            return detail;
        }
        Interner interner;
        for (auto f : must(doc.get_object())) {
            od::field field = must(std::move(f));
            const od::raw_json_string key = field.key();
            od::value value = field.value();
            if (key == "info") {
                if (must(value.type()) != od::json_type::object) {
                    walk(value, 1);
                    continue;
                }
                for (auto g : must(value.get_object())) {
                    od::field infoField = must(std::move(g));
                    const od::raw_json_string infoKey = infoField.key();
                    if (infoKey == "plot")
                        detail.info.plot = textField(infoField.value());
                    else if (infoKey == "genre")
                        detail.info.genre = textField(infoField.value());
                    else if (infoKey == "releaseDate")
                        detail.info.releaseDate = textField(infoField.value());
                    else if (infoKey == "rating")
                        detail.info.rating = textField(infoField.value());
                }
            } else if (key == "episodes") {
                const auto type = must(value.type());
                if (type == od::json_type::object) {
                    for (auto s : must(value.get_object())) {
                        od::field season = must(std::move(s));
                        const QString seasonKey = toQString(must(season.unescaped_key()));
                        QList<Episode> list = seasonEpisodes(season.value(), seasonKey, interner);
                        // A key repeated by the server keeps its first place and its last list.
                        auto existing = std::find_if(detail.episodes.begin(), detail.episodes.end(),
                                                     [&](const auto &entry) { return entry.first == seasonKey; });
                        if (existing != detail.episodes.end())
                            existing->second = std::move(list);
                        else
                            detail.episodes.append({seasonKey, std::move(list)});
                    }
                } else if (type == od::json_type::array) {
                    // One list per season in order, the first being season 0 (the specials); an
                    // episode that names its own season goes there.
                    qint64 index = 0;
                    for (auto item : must(value.get_array())) {
                        const QString listed = QString::number(index++);
                        for (Episode &e : seasonEpisodes(must(std::move(item)), listed, interner)) {
                            auto existing = std::find_if(detail.episodes.begin(), detail.episodes.end(),
                                                         [&](const auto &entry) { return entry.first == e.season; });
                            if (existing != detail.episodes.end()) {
                                existing->second.append(std::move(e));
                            } else {
                                const QString season = e.season;
                                detail.episodes.append({season, QList<Episode>{std::move(e)}});
                            }
                        }
                    }
                } else {
                    walk(value, 1);
                }
            }
        }
        return detail;
    });
}

std::optional<VodInfo> vodInfo(const QByteArray &body)
{
    auto decoded = withDocument(body, [](od::document &doc) -> std::optional<VodInfo> {
        if (must(doc.type()) != od::json_type::object) {
            walk(doc, 0);
            return std::nullopt;
        }
        VodInfo info;
        bool failed = false;
        for (auto f : must(doc.get_object())) {
            od::field field = must(std::move(f));
            od::value value = field.value();
            if (failed || field.key() != "info") {
                walk(value, 1);
                continue;
            }
            if (isNull(value))
                continue;
            if (must(value.type()) != od::json_type::object) {
                failed = true;
                walk(value, 1);
                continue;
            }
            for (auto g : must(value.get_object())) {
                od::field infoField = must(std::move(g));
                const od::raw_json_string key = infoField.key();
                od::value v = infoField.value();
                if (key == "plot")
                    info.plot = textField(v);
                else if (key == "cast")
                    info.cast = textField(v);
                else if (key == "director")
                    info.director = textField(v);
                else if (key == "genre")
                    info.genre = textField(v);
                else if (key == "releasedate")
                    info.releasedate = textField(v);
                else if (key == "rating")
                    info.rating = textField(v);
                else if (key == "duration")
                    info.duration = textField(v);
                else if (key == "movie_image")
                    info.movie_image = textField(v);
                else if (key == "video")
                    info.codec_name = codecOf(v);
            }
        }
        if (failed)
            return std::nullopt;
        return info;
    });
    if (!decoded || !*decoded)
        return std::nullopt;
    return **decoded;
}

namespace {
// Dart-like range of instants: +-100,000,000 days around the epoch.
constexpr qint64 kMaxEpochSeconds = 8640000000000LL;

AccountInfo accountInfo(od::object object)
{
    AccountInfo a;
    for (auto f : object) {
        od::field field = must(std::move(f));
        const od::raw_json_string key = field.key();
        od::value value = field.value();
        if (key == "auth") {
            const Text t = textOf(value);
            if (t.kind == Text::number) {
                double d = 0;
                const auto [end, error] = std::from_chars(t.view.data(), t.view.data() + t.view.size(), d);
                a.auth = error == std::errc() && d == 1.0;
            } else if (t.kind != Text::none) {
                a.auth = t.view == "1" || toQString(t.view).toLower() == QLatin1String("true");
            }
        } else if (key == "status") {
            a.status = textField(value, QStringLiteral("unknown"));
        } else if (key == "exp_date") {
            const Text t = textOf(value);
            a.exp_date.reset();
            if (t.kind != Text::none) {
                const auto seconds = parseInteger(t.view);
                if (seconds && *seconds <= kMaxEpochSeconds && *seconds >= -kMaxEpochSeconds)
                    a.exp_date = QDateTime::fromSecsSinceEpoch(*seconds).toLocalTime();
            }
        } else if (key == "max_connections") {
            a.max_connections = integerField(value, 1);
        } else if (key == "active_cons") {
            a.active_cons = integerField(value, 0);
        } else if (key == "is_trial") {
            const Text t = textOf(value);
            a.is_trial = t.kind != Text::none && t.view == "1";
        }
    }
    return a;
}
QString serverTimezone(od::object object)
{
    QString zone;
    for (auto f : object) {
        od::field field = must(std::move(f));
        od::value value = field.value();
        if (field.key() == "timezone")
            zone = textField(value);
        else
            walk(value, 2);
    }
    return zone;
}
} // namespace

Account account(const QByteArray &body)
{
    auto decoded = withDocument(body, [](od::document &doc) {
        Account result;
        result.valid = true;
        if (must(doc.type()) != od::json_type::object) {
            walk(doc, 0);
            return result;
        }
        result.isObject = true;
        for (auto f : must(doc.get_object())) {
            od::field field = must(std::move(f));
            od::value value = field.value();
            if (field.key() == "server_info") {
                if (must(value.type()) == od::json_type::object)
                    result.serverTimezone = serverTimezone(must(value.get_object()));
                else
                    walk(value, 1);
                continue;
            }
            if (field.key() != "user_info") {
                walk(value, 1);
                continue;
            }
            const auto type = must(value.type());
            result.userInfoPresent = type != od::json_type::null;
            result.userInfoObject = type == od::json_type::object;
            if (result.userInfoObject)
                result.info = accountInfo(must(value.get_object()));
            else
                walk(value, 1);
        }
        result.info.timezone = result.serverTimezone;
        return result;
    });
    return decoded.value_or(Account{});
}

namespace {
// The listings of one list, in order; an element that is not an object is skipped alone.
QList<EpgEntry::Texts> listingTexts(od::array listings)
{
    QList<EpgEntry::Texts> texts;
    for (auto item : listings) {
        od::value listing = must(std::move(item));
        if (must(listing.type()) != od::json_type::object) {
            walk(listing, 2);
            continue;
        }
        EpgEntry::Texts t;
        std::optional<QString> startTs, stopTs;
        for (auto g : must(listing.get_object())) {
            od::field entryField = must(std::move(g));
            const od::raw_json_string key = entryField.key();
            od::value v = entryField.value();
            if (key == "title")
                t.title = optionalText(v);
            else if (key == "description")
                t.description = optionalText(v);
            else if (key == "start")
                t.start = optionalText(v);
            else if (key == "stop")
                t.stop = optionalText(v);
            else if (key == "start_timestamp")
                startTs = optionalText(v);
            else if (key == "stop_timestamp")
                stopTs = optionalText(v);
        }
        if (startTs)
            t.start = startTs;
        if (stopTs)
            t.stop = stopTs;
        texts.append(std::move(t));
    }
    return texts;
}
} // namespace

Epg epg(const QByteArray &body, const QDateTime &now)
{
    auto decoded = withDocument(body, [&now](od::document &doc) {
        Epg result;
        result.valid = true;
        const auto type = must(doc.type());
        QList<EpgEntry::Texts> texts;
        if (type == od::json_type::array) {
            // Some panels send the listings bare, without the object around them.
            result.answered = result.listingsList = true;
            texts = listingTexts(must(doc.get_array()));
        } else if (type == od::json_type::object) {
            result.answered = true;
            for (auto f : must(doc.get_object())) {
                od::field field = must(std::move(f));
                od::value value = field.value();
                if (field.key() != "epg_listings" || must(value.type()) != od::json_type::array) {
                    walk(value, 1);
                    continue;
                }
                result.listingsList = true;
                texts = listingTexts(must(value.get_array()));
            }
        } else {
            walk(doc, 0);
        }
        result.entries = EpgEntry::fromListings(texts, now);
        return result;
    });
    return decoded.value_or(Epg{});
}

} // namespace XtreamDecode
