// Decoding a big get_vod_streams body (100,000 movies, about 30 MB): simdjson raw iteration over
// every field (the reference), a QJsonDocument decode into the same records, and our decode, each in
// MB/s with ratios; then the heap held by the 100,000 records against the body size.
//
// Budgets: ours >= 0.33x the reference and >= 10x QJsonDocument; records <= 1.5x the body.
#include "api/records.h"
#include "api/xtream_decode.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <simdjson.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The number of movie objects written into the body; main prints it and also uses it to describe
// the result.
constexpr int kMovies = 100000;

// Builds the array text from the loop index alone, so every run decodes the same bytes. Some
// objects vary in form on purpose: stream_id is quoted when i%3==0, added is null or quoted on
// some rows, and container_extension is null or unusual on others. Each decoder therefore goes
// through its number-from-string, null and default paths.
QByteArray makeBody()
{
    static const char *const words[] = {"Noite", "Lisboa", "Tempestade", "Último", "Caminho", "Aurora", "Segredo",
                                        "Oceano", "Verão", "Sombras", "Regresso", "Fogo"};
    // Six entries, taken in turn by i % 6. They include a padded upper-case form and an empty
    // string, so decoders that trim and lowercase see real work.
    static const char *const extensions[] = {"mp4", "mkv", " MKV ", "avi", "mp4", ""};
    QByteArray body;
    // About 30 MB is produced. Reserving 32 MB up front keeps the many appends from reallocating
    // and copying the growing body.
    body.reserve(32 * 1024 * 1024);
    body += '[';
    for (int i = 0; i < kMovies; ++i) {
        // A comma goes before every element except the first, so the array stays valid JSON.
        if (i)
            body += ',';
        const QByteArray id = QByteArray::number(100000 + i);
        // The modulo keeps added within 90,000,000 seconds of the base. For i = 1 it gives
        // 1600000000 + 7919 = 1600007919. The largest product, 99999 * 7919, is about 7.9e8 and
        // still fits in an int.
        const QByteArray added = QByteArray::number(1600000000 + (i * 7919) % 90000000);
        // Names come from two of the twelve words, chosen by i % 12 and (i / 12) % 12, followed by
        // i itself, so no two names are equal.
        body += "{\"num\":" + QByteArray::number(i + 1) + ",\"name\":\"" + words[i % 12] + ' ' + words[(i / 12) % 12] + ' '
                + QByteArray::number(i) + " (2019) [PT]\",\"stream_type\":\"movie\",\"stream_id\":";
        // Every third id is quoted, so the decoders must accept stream_id both as a string and as
        // a number.
        body += (i % 3 == 0) ? "\"" + id + "\"" : id;
        // i * 2654435761u is unsigned, so it wraps modulo 2^32 before it is printed in base 36.
        // The rating string runs from 5 to 9.9, and rating_5based is a bare number from 2.5 to
        // 4.9.
        body += ",\"stream_icon\":\"https://image.tmdb.org/t/p/w600_and_h900_bestv2/" + QByteArray::number(i * 2654435761u, 36)
                + "abcdefXYZ.jpg\",\"rating\":\"" + QByteArray::number(5 + (i % 50) / 10.0) + "\",\"rating_5based\":"
                + QByteArray::number(2.5 + (i % 25) / 10.0) + ",\"added\":";
        // added is null when i % 10 == 0, quoted when i is odd, and a bare number otherwise. For
        // example, i = 10 gives null, i = 5 gives quoted and i = 4 gives bare.
        body += (i % 10 == 0) ? QByteArray("null") : (i % 2 ? "\"" + added + "\"" : added);
        body += ",\"is_adult\":\"0\",\"category_id\":\"" + QByteArray::number(100 + i % 40) + "\",\"category_ids\":["
                + QByteArray::number(100 + i % 40) + "],\"container_extension\":";
        // Null when i % 17 == 0, otherwise one of the six extensions in quotes. For example, i = 2
        // writes " MKV " and i = 5 writes "".
        body += (i % 17 == 0) ? QByteArray("null") : "\"" + QByteArray(extensions[i % 6]) + "\"";
        body += ",\"custom_sid\":null,\"direct_source\":\"\",\"tmdb\":\"" + QByteArray::number(500000 + i) + "\",\"trailer\":\"\"}";
    }
    body += ']';
    return body;
}

// Every field visited, every scalar read as its type; nothing kept.
size_t simdjsonRaw(const simdjson::padded_string &json)
{
    simdjson::ondemand::parser parser;
    // iterate needs the padded copy made in main, because simdjson reads past the end of the text.
    simdjson::ondemand::document doc = parser.iterate(json);
    size_t visited = 0;
    // On-demand values are parsed only when read. Adding their sizes into visited, which ends in
    // main's sink, makes every field count as read.
    for (auto item : doc.get_array()) {
        for (auto field : item.get_object()) {
            simdjson::ondemand::value value = field.value();
            switch (value.type()) {
            case simdjson::ondemand::json_type::string:
                visited += std::string_view(value.get_string()).size();
                break;
            case simdjson::ondemand::json_type::number:
                // A number is counted by the length of its raw token rather than converted.
                visited += value.raw_json_token().size();
                break;
            case simdjson::ondemand::json_type::array:
                // For category_ids, each element is counted by its raw token.
                for (auto e : value.get_array())
                    visited += std::string_view(e.raw_json_token()).size();
                break;
            // null and any other type add one each.
            default:
                ++visited;
                break;
            }
        }
    }
    return visited;
}

// A string is returned as is. A number is printed with 17 significant digits, so an integer id
// such as 100001 comes back as "100001" and converts exactly with toLongLong. A null or missing
// value gives an empty string, which becomes 0 or an empty field.
QString textForm(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    return QString();
}

QList<VodStream> qtDecode(const QByteArray &body)
{
    QList<VodStream> out;
    // Text that fails to parse gives an empty document, whose array() is empty, so out stays
    // empty.
    const QJsonArray array = QJsonDocument::fromJson(body).array();
    out.reserve(array.size());
    for (const QJsonValue &item : array) {
        const QJsonObject o = item.toObject();
        VodStream m;
        m.stream_id = textForm(o.value(QLatin1String("stream_id"))).toLongLong();
        m.name = textForm(o.value(QLatin1String("name")));
        m.stream_icon = textForm(o.value(QLatin1String("stream_icon")));
        m.added = textForm(o.value(QLatin1String("added"))).toLongLong();
        m.category_id = textForm(o.value(QLatin1String("category_id")));
        // " MKV " becomes "mkv". Null and "" both become empty here and then default to "mp4".
        const QString ext = textForm(o.value(QLatin1String("container_extension"))).trimmed().toLower();
        m.container_extension = ext.isEmpty() ? QStringLiteral("mp4") : ext;
        out.append(std::move(m));
    }
    // Newest added first. Null added values became 0, so those movies come last. The stable sort
    // keeps body order among ties.
    std::stable_sort(out.begin(), out.end(), [](const VodStream &a, const VodStream &b) { return a.added > b.added; });
    return out;
}

// Best time of each way over rounds that take turns, in MB/s. This machine's speed drifts over
// seconds; taking turns lets every way meet the same slow and fast spells, so the ratios hold.
struct Way
{
    // One decode of the whole body.
    std::function<void()> run;
    // How many times the decode runs in each round.
    int perRound = 1;
    // The shortest run in nanoseconds. -1 means nothing has been timed yet.
    qint64 best = -1;
};

// Each round runs every way in turn, and best keeps the minimum over all rounds. For example, 5
// rounds with perRound 2 give 10 timed runs.
void measure(std::vector<Way *> ways, int rounds)
{
    for (int r = 0; r < rounds; ++r) {
        for (Way *way : ways) {
            for (int i = 0; i < way->perRound; ++i) {
                QElapsedTimer timer;
                timer.start();
                way->run();
                const qint64 ns = timer.nsecsElapsed();
                if (way->best < 0 || ns < way->best)
                    way->best = ns;
            }
        }
    }
}

double throughput(qint64 bytes, const Way &way)
{
    // Converts the best time to MiB per second. For example, 30 MiB in a best of 1e8 ns gives 300
    // MB/s.
    return (double(bytes) / (1024.0 * 1024.0)) / (double(way.best) / 1e9);
}

size_t heapInUse()
{
    // malloc_trim first hands freed memory back to the system. uordblks is then glibc's count of
    // bytes in allocated chunks.
    malloc_trim(0);
    return mallinfo2().uordblks;
}

} // namespace

int main()
{
    const QByteArray body = makeBody();
    const double mb = double(body.size()) / (1024.0 * 1024.0);
    std::printf("body: %d movies, %.1f MB; simdjson on-demand implementation: %s; element scan: %s\n", kMovies, mb,
                XtreamDecode::implementation(), qPrintable(XtreamDecode::scanWays().constFirst()));

    // The padded copy is made once, outside the timings, so the reference is not charged for
    // copying.
    const simdjson::padded_string padded(body.constData(), size_t(body.size()));
    size_t sink = 0;
    size_t count = 0;
    size_t ours = 0;
    // The reference adds to sink, so its result is used.
    Way referenceWay{[&] { sink += simdjsonRaw(padded); }, 2};
    Way qtWay{[&] { count = size_t(qtDecode(body).size()); }, 1};
    Way oursWay{[&] { ours = size_t(XtreamDecode::list<VodStream>(body)->size()); }, 2};
    measure({&referenceWay, &qtWay, &oursWay}, 5);
    const double reference = throughput(body.size(), referenceWay);
    const double qt = throughput(body.size(), qtWay);
    const double decode = throughput(body.size(), oursWay);

    std::printf("simdjson raw iteration (reference): %8.1f MB/s\n", reference);
    std::printf("QJsonDocument into records:         %8.1f MB/s  (%zu records)\n", qt, count);
    std::printf("our decode into records:            %8.1f MB/s  (%zu records)\n", decode, ours);
    // A ratio above 1 means our decode is faster than the other way.
    const double vsReference = decode / reference;
    const double vsQt = decode / qt;
    std::printf("ours / reference:      %.2fx  (budget >= 0.33x)  %s\n", vsReference, vsReference >= 0.33 ? "ok" : "OVER BUDGET");
    std::printf("ours / QJsonDocument:  %.1fx  (budget >= 10x)    %s\n", vsQt, vsQt >= 10.0 ? "ok" : "OVER BUDGET");

    // Heap held by the records alone (the decoder's reusable buffers are already allocated).
    const size_t before = heapInUse();
    // records stays alive while after is read, so the difference is what these records hold.
    auto records = XtreamDecode::list<VodStream>(body);
    const size_t after = heapInUse();
    const double held = double(after - before) / (1024.0 * 1024.0);
    const double ratio = held / mb;
    std::printf("memory of %lld records: %.1f MB = %.2fx the body  (budget <= 1.5x)  %s\n",
                static_cast<long long>(records->size()), held, ratio, ratio <= 1.5 ? "ok" : "OVER BUDGET");
    // The exit status is 1 if the reference saw nothing, for example when the body parsed as
    // empty.
    return sink == 0 ? 1 : 0;
}
