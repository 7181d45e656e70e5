#include "api/xtream_decode_json.h"
#include "api/xtream_decode_scan.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace XtreamDecode {

using namespace detail;

namespace {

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

// Records from windows of whole elements, one window after the other. A window is the elements' text
// between '[' and ']' with room for the parser's padding; decode() throws simdjson_error when it is not
// valid JSON.
template<typename Record>
class WindowDecoder
{
public:
    QList<Record> &records() { return m_out; }

    // The window's text starts with its elements, after a '[' already in place.
    void decode(std::string &window)
    {
        window.push_back(']');
        const size_t length = window.size();
        window.resize(length + simdjson::SIMDJSON_PADDING, ' ');
        od::document doc = must(threadParser().iterate(simdjson::padded_string_view(window.data(), length, window.size())));
        for (auto item : must(doc.get_array())) {
            od::value value = must(std::move(item));
            if (m_wrongShape || must(value.type()) != od::json_type::object) {
                m_wrongShape = true;
                walk(value, 1);
                continue;
            }
            m_out.append(record<Record>(must(value.get_object()), m_interner));
        }
        requireEnd(doc);
    }

    QList<Record> finish()
    {
        if (m_wrongShape)
            return QList<Record>();
        sortList(m_out);
        return std::move(m_out);
    }

private:
    QList<Record> m_out;
    Interner m_interner;
    bool m_wrongShape = false;
};

// copy(from, to, out) appends the body's bytes [from, to) to out; done(to) says nothing before to is
// needed any more.
template<typename Record, typename Copy, typename Done>
std::optional<QList<Record>> windowedList(const Windows &windows, Copy copy, Done done)
{
    WindowDecoder<Record> decoder;
    // Exactly the room the records need: no growth copies while decoding, no slack kept after.
    decoder.records().reserve(windows.elements);
    std::string window;
    try {
        for (const auto &[from, to] : windows.spans) {
            window.assign(1, '[');
            copy(from, to, window);
            done(to);
            decoder.decode(window);
        }
    } catch (const simdjson::simdjson_error &error) {
        consoleLine(QStringLiteral("[API] list body is not valid JSON: ") + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    return decoder.finish();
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

// A body this long that starts as an array is decoded while it arrives; a shorter one whole.
constexpr qint64 kStreamedListBytes = qint64(kKeptParserBytes);
constexpr qsizetype kHeadBytes = 256;

struct BodyStream::State
{
    mutable std::mutex mutex;
    std::condition_variable changed;
    BodyPieces pieces; // received, not yet taken by the decoding side
    qint64 size = 0;
    std::atomic<qint64> expected = -1;
    QByteArray head;
    bool blank = true;
    bool ended = false;
    bool decided = false; // whether the body is a list to decode while it arrives is settled
    bool stopped = false;
};

BodyStream::BodyStream() : d(std::make_unique<State>()) {}
BodyStream::~BodyStream() = default;

void BodyStream::append(const QByteArray &data)
{
    std::lock_guard lock(d->mutex);
    d->size += data.size();
    if (d->head.size() < kHeadBytes)
        d->head += data.left(kHeadBytes - d->head.size());
    if (d->blank)
        d->blank = std::all_of(data.begin(), data.end(), [](char c) {
            return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
        });
    if (d->stopped)
        return;
    d->pieces.append(data);
    d->changed.notify_one();
}

qint64 BodyStream::appendFrom(qint64 total, const std::function<qint64(char *, qint64)> &read)
{
    std::lock_guard lock(d->mutex);
    if (d->stopped) {
        // Read and let go, so the sender is not held up by bytes nobody wants.
        QByteArray sink(qsizetype(std::min<qint64>(total, 64 * 1024)), Qt::Uninitialized);
        qint64 gone = 0;
        while (gone < total) {
            const qint64 n = read(sink.data(), std::min<qint64>(total - gone, sink.size()));
            if (n <= 0)
                break;
            gone += n;
        }
        d->size += gone;
        return gone;
    }
    const qint64 got = d->pieces.appendFrom(total, read, [this](const char *data, qint64 n) {
        if (d->head.size() < kHeadBytes)
            d->head.append(data, qsizetype(std::min<qint64>(n, kHeadBytes - d->head.size())));
        if (d->blank)
            d->blank = std::all_of(data, data + n, [](char c) {
                return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
            });
    });
    d->size += got;
    if (got > 0)
        d->changed.notify_one();
    return got;
}

void BodyStream::end()
{
    std::lock_guard lock(d->mutex);
    d->ended = true;
    d->changed.notify_one();
}

void BodyStream::expect(qint64 total)
{
    d->expected = total;
}

qint64 BodyStream::expected() const
{
    return d->expected;
}

bool BodyStream::beginsList()
{
    std::lock_guard lock(d->mutex);
    if (d->decided || d->size <= kStreamedListBytes)
        return false;
    d->decided = true;
    const std::string_view head = trimmed(std::string_view(d->head.constData(), size_t(d->head.size())));
    return !head.empty() && head.front() == '[';
}

qint64 BodyStream::size() const
{
    std::lock_guard lock(d->mutex);
    return d->size;
}

QByteArray BodyStream::head() const
{
    std::lock_guard lock(d->mutex);
    return d->head;
}

bool BodyStream::isBlank() const
{
    std::lock_guard lock(d->mutex);
    return d->blank;
}

BodyPieces BodyStream::takeBody()
{
    std::lock_guard lock(d->mutex);
    return std::exchange(d->pieces, BodyPieces());
}

QList<QByteArray> BodyStream::next()
{
    std::unique_lock lock(d->mutex);
    while (true) {
        if (d->ended)
            return d->pieces.take();
        QList<QByteArray> full = d->pieces.takeFull();
        if (!full.isEmpty())
            return full;
        d->changed.wait(lock);
    }
}

void BodyStream::stop()
{
    std::lock_guard lock(d->mutex);
    d->stopped = true;
    d->pieces = BodyPieces();
}

template<typename Record>
std::optional<QList<Record>> list(BodyStream &stream)
{
    ArraySlicer slicer;
    WindowDecoder<Record> decoder;
    QList<Record> &records = decoder.records();
    // The pieces a window not yet decoded may still need, from the offset of the first one on.
    std::deque<QByteArray> held;
    qint64 heldFrom = 0, fed = 0, decodedBytes = 0;
    bool reserved = false;
    std::string window;
    const auto decodeWindow = [&](qint64 from, qint64 to) {
        window.assign(1, '[');
        qint64 at = heldFrom;
        for (const QByteArray &piece : held) {
            const qint64 end = at + piece.size();
            if (end > from && at < to) {
                const qint64 begin = std::max(from, at);
                window.append(piece.constData() + (begin - at), size_t(std::min(to, end) - begin));
            }
            at = end;
        }
        // Pieces wholly before the window's end are let go.
        while (!held.empty() && heldFrom + held.front().size() <= to) {
            heldFrom += held.front().size();
            held.pop_front();
        }
        decoder.decode(window);
        decodedBytes = to;
        // The room the whole list needs, judged from the first window and the announced length: the
        // records then grow in place instead of being copied at every doubling.
        if (!reserved && stream.expected() > decodedBytes && decodedBytes > 0) {
            reserved = true;
            records.reserve(qsizetype(double(records.size()) * double(stream.expected()) / double(decodedBytes) * 1.02) + 16);
        }
    };
    try {
        while (true) {
            QList<QByteArray> pieces = stream.next();
            if (pieces.isEmpty())
                break;
            for (QByteArray &piece : pieces) {
                // Names in broken UTF-8 must not lose the whole list: such bytes become U+FFFD. Pieces
                // end where a character starts, so each piece is checked on its own.
                if (!simdjson::validate_utf8(piece.constData(), size_t(piece.size())))
                    piece = QString::fromUtf8(piece).toUtf8();
                slicer.feed(piece.constData(), piece.size(), fed);
                fed += piece.size();
                held.push_back(std::move(piece));
                if (slicer.failed())
                    throw simdjson::simdjson_error(simdjson::TAPE_ERROR);
                for (const auto &[from, to] : slicer.takeClosedWindows())
                    decodeWindow(from, to);
            }
        }
        const std::optional<Windows> rest = slicer.finish();
        if (!rest)
            throw simdjson::simdjson_error(simdjson::TAPE_ERROR);
        for (const auto &[from, to] : rest->spans)
            decodeWindow(from, to);
    } catch (const simdjson::simdjson_error &error) {
        stream.stop();
        consoleLine(QStringLiteral("[API] list body is not valid JSON: ") + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    QList<Record> out = decoder.finish();
    if (out.capacity() - out.size() > out.size() / 32)
        out.squeeze();
    return out;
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
template std::optional<QList<LiveCategory>> list<LiveCategory>(BodyStream &);
template std::optional<QList<VodCategory>> list<VodCategory>(BodyStream &);
template std::optional<QList<SeriesCategory>> list<SeriesCategory>(BodyStream &);
template std::optional<QList<LiveChannel>> list<LiveChannel>(BodyStream &);
template std::optional<QList<VodStream>> list<VodStream>(BodyStream &);
template std::optional<QList<SeriesStream>> list<SeriesStream>(BodyStream &);

} // namespace XtreamDecode
