#include "api/xtream_decode.h"
#include "api/xtream_decode_scan.h"

#include <QString>
#include <QStringList>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELKARAN_WIDE_SCAN 1
#endif

#include <algorithm>
#include <atomic>
#include <cstring>

namespace XtreamDecode {
namespace detail {

namespace {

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

} // namespace

class ArraySlicer::Slicer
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

    std::vector<std::pair<qint64, qint64>> takeSpans() { return std::exchange(m_windows.spans, {}); }
    bool failed() const { return m_failed; }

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

ArraySlicer::ArraySlicer() : m_slicer(std::make_unique<Slicer>()) {}
ArraySlicer::~ArraySlicer() = default;

void ArraySlicer::feed(const char *data, qsizetype size, qint64 at)
{
    m_slicer->feed(data, size, at);
}

std::optional<Windows> ArraySlicer::finish()
{
    return m_slicer->finish();
}

std::vector<std::pair<qint64, qint64>> ArraySlicer::takeClosedWindows()
{
    return m_slicer->takeSpans();
}

bool ArraySlicer::failed() const
{
    return m_slicer->failed();
}

} // namespace detail

using namespace detail;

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

// A big body in pieces of whole characters, as it arrives.
void BodyPieces::append(const QByteArray &data)
{
    qint64 used = 0;
    appendFrom(data.size(), [&](char *to, qint64 n) {
        std::memcpy(to, data.constData() + used, size_t(n));
        used += n;
        return n;
    });
}

qint64 BodyPieces::appendFrom(qint64 total, const std::function<qint64(char *, qint64)> &read,
                              const std::function<void(const char *, qint64)> &seen)
{
    qint64 used = 0;
    while (used < total) {
        if (m_pieces.isEmpty() || m_pieces.last().size() >= m_pieceBytes) {
            m_pieces.append(QByteArray());
            m_pieces.last().reserve(m_pieceBytes + 4);
        }
        QByteArray &piece = m_pieces.last();
        const qsizetype at = piece.size();
        const qsizetype want = qsizetype(std::min<qint64>(total - used, m_pieceBytes - at));
        piece.resize(at + want);
        const qsizetype got = qsizetype(std::clamp<qint64>(read(piece.data() + at, want), 0, want));
        piece.resize(at + got);
        if (got > 0 && seen)
            seen(piece.constData() + at, got);
        used += got;
        m_size += got;
        if (got < want)
            break;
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
    return used;
}

bool BodyPieces::isBlank() const
{
    for (const QByteArray &piece : m_pieces)
        for (const char c : piece)
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v')
                return false;
    return true;
}

QList<QByteArray> BodyPieces::takeFull()
{
    QList<QByteArray> full;
    if (m_pieces.size() < 2)
        return full;
    QByteArray last = m_pieces.takeLast();
    full = std::exchange(m_pieces, {});
    m_pieces.append(std::move(last));
    for (const QByteArray &piece : full)
        m_size -= piece.size();
    return full;
}

} // namespace XtreamDecode
