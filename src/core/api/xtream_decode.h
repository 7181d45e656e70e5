#pragma once

#include "api/epg_entry.h"
#include "api/records.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

#include <optional>
#include <utility>

// Decoding of player API bodies (simdjson on-demand) into records. Pure functions, safe on any
// thread. std::nullopt means the body is not valid JSON (the request counts as failed); a valid
// body of another shape gives the operation's empty result.
namespace XtreamDecode {

// The simdjson implementation the decoder runs on this processor ("haswell", "fallback", ...).
const char *implementation();

// The ways of finding a big list's elements this processor offers, widest first ("avx512", "avx2",
// "portable"), and the one to use from now on: the widest unless told otherwise. False for a way
// this processor lacks.
QStringList scanWays();
bool useScanWay(const QString &way);

// Spare bytes after a body's end that let the decoder read it in place instead of copying it.
inline constexpr qint64 kBodyPadding = 64;

// Nesting deeper than this is refused as invalid (the decoder never recurses deeper).
inline constexpr int kMaxDepth = 256;

// A body kept as it arrives, in pieces of about pieceBytes that each end where a UTF-8 character
// starts, so that a big list can let each piece go as soon as its records exist.
class BodyPieces
{
public:
    explicit BodyPieces(qsizetype pieceBytes = 1024 * 1024) : m_pieceBytes(pieceBytes) {}
    void append(const QByteArray &data);
    // Up to `total` bytes written straight into the pieces by `read` (at most n bytes to the place it is
    // given, the count it wrote back; fewer than asked ends it). What was written, in order, goes to
    // `seen`. Returns how many bytes came.
    qint64 appendFrom(qint64 total, const std::function<qint64(char *, qint64)> &read,
                      const std::function<void(const char *, qint64)> &seen = {});
    qint64 size() const { return m_size; }
    // Nothing but white space.
    bool isBlank() const;
    // The body's first bytes (at most n).
    QByteArray head(qsizetype n) const
    {
        QByteArray bytes;
        for (qsizetype i = 0; i < m_pieces.size() && bytes.size() < n; ++i)
            bytes += m_pieces.at(i).left(n - bytes.size());
        return bytes;
    }
    QList<QByteArray> take() { m_size = 0; return std::exchange(m_pieces, {}); }
    // The pieces already full (all but the last, which may still grow).
    QList<QByteArray> takeFull();

private:
    qsizetype m_pieceBytes;
    qint64 m_size = 0;
    QList<QByteArray> m_pieces;
};

// A JSON array of objects -> records in array order (movies sorted by `added` and series by
// `last_modified`, largest first). Any other shape at the top or item level: an empty list.
template<typename Record>
std::optional<QList<Record>> list(const QByteArray &body);
// The same from a body in pieces, each piece released once decoded.
template<typename Record>
std::optional<QList<Record>> list(BodyPieces body);

// A body taken in as it arrives, so that a big list can be decoded while the rest is still on its
// way. The receiving side appends and finally ends it; once the body is clearly a big array,
// beginsList() says so (exactly once) and list(stream) on another thread turns each window of whole
// elements into records as soon as its bytes are in, letting them go. A body that never becomes such
// a list is kept whole for list(takeBody()). Safe between one receiving and one decoding thread.
class BodyStream
{
public:
    BodyStream();
    ~BodyStream();
    BodyStream(const BodyStream &) = delete;
    BodyStream &operator=(const BodyStream &) = delete;

    // The receiving side.
    void append(const QByteArray &data);
    // As BodyPieces::appendFrom: the bytes go from the reader into the pieces with no copy between.
    qint64 appendFrom(qint64 total, const std::function<qint64(char *, qint64)> &read);
    void end(); // no more bytes come (the body is whole, or abandoned)
    void expect(qint64 total); // the announced length, when known
    bool beginsList();
    qint64 size() const;
    QByteArray head() const; // the first bytes
    bool isBlank() const;    // nothing but white space so far
    BodyPieces takeBody();   // the body, when no list began

    // The decoding side: the pieces in order as they come, blocking until there are some; an empty
    // list once the body has ended. stop() lets the rest go by unkept.
    QList<QByteArray> next();
    void stop();
    qint64 expected() const;

private:
    struct State;
    std::unique_ptr<State> d;
};
// The records of a stream begun as a list, as list() gives them for the whole body. Blocks until the
// stream ends.
template<typename Record>
std::optional<QList<Record>> list(BodyStream &stream);

// Whether the body is syntactically valid JSON (used for bodies of another shape).
bool isValidJson(const QByteArray &body);

// get_series_info, read field by field: nullopt only when the body is not JSON (-> SeriesDetail::empty).
// "episodes" as an object of seasons or an array of them (index 0 = season 0), each season an array
// or an object keyed "0", "1", ...; "info" of another shape gives empty details, an episode that is
// not an object is skipped alone.
std::optional<SeriesDetail> seriesDetail(const QByteArray &body);
// get_vod_info: nullopt on failure.
std::optional<VodInfo> vodInfo(const QByteArray &body);

// The call without action.
struct Account
{
    bool valid = false;           // valid JSON
    bool isObject = false;        // the body is an object
    bool userInfoObject = false;  // its "user_info" is an object
    bool userInfoPresent = false; // "user_info" present and not null
    AccountInfo info;             // when userInfoObject
    QString serverTimezone;       // "timezone" of an object "server_info", else ""
};
Account account(const QByteArray &body);

// Guide answers. A listing that is not an object is skipped alone; times and texts follow
// EpgEntry::fromListings.
struct Epg
{
    bool valid = false;        // valid JSON
    bool answered = false;     // an object or a bare array of listings
    bool listingsList = false; // listings found: the body itself or its "epg_listings" list
    QList<EpgEntry> entries;
};
Epg epg(const QByteArray &body, const QDateTime &now);

} // namespace XtreamDecode
