/*
 * Checks the Xtream API decoding layer by feeding JSON bodies to XtreamDecode's list,
 * seriesDetail, vodInfo, account and epg entry points. Each test then checks the records that come
 * out: how odd field types are coerced, how malformed or truncated bodies fail as a whole, and how
 * lists are sorted. Big bodies are also decoded from BodyPieces and from a BodyStream filled while
 * a worker thread decodes, under every scan way, and must match the whole-body answer. Other tests
 * cover StreamAddress URL building, catch-up times in a server zone, and EpgEntry title decoding,
 * time parsing and progress. initTestCase sets the process zone to Europe/Lisbon first, and
 * cleanup resets the scan way after each test.
 */
#include "api/epg_entry.h"
#include "api/records.h"
#include "api/stream_addresses.h"
#include "api/xtream_decode.h"

#include <QJsonObject>
#include <QTest>

#include <cstring>
#include <thread>

namespace {
// Builds a date-time in the process's local zone (Europe/Lisbon once initTestCase has run), so
// expected values follow the same zone rules as the decoder's local conversions.
QDateTime local(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}
} // namespace

// Each slot with a matching _data slot runs once per row added there; QFETCH and QTEST read that
// row's columns by name.
class TestApiRecords : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void liveChannelCoercions_data();
    void liveChannelCoercions();
    void listShapes_data();
    void listShapes();
    // Reuses the rows of listShapes, so big bodies are held to the same counts and failures as
    // small ones.
    void bigBodiesHaveTheSameShapes_data() { listShapes_data(); }
    void bigBodiesHaveTheSameShapes();
    void bigListInPiecesMatchesTheWholeBody();
    void backslashRunsBeforeQuotes();
    void invalidUtf8KeepsTheList();
    void moviesSortedAndExtensionsNormalised();
    void bigMovieListSortedWithTheirFields();
    void seriesSortedAndNew();
    void seriesShapes_data();
    void seriesShapes();
    void seriesFieldTypes_data();
    void seriesFieldTypes();
    void episodeFields();
    void vodInfo();
    void account_data();
    void account();
    void accountDefaultsAndDays();
    void streamAddresses();
    void catchupStartInServerZone_data();
    void catchupStartInServerZone();
    void catchupClamps_data();
    void catchupClamps();
    void epgTexts_data();
    void epgTexts();
    void epgTimes();
    void guideShapes_data();
    void guideShapes();
    void epgProgress();
};

void TestApiRecords::initTestCase()
{
    // A zone with an offset makes "converted to local time" observable.
    qputenv("TZ", "Europe/Lisbon");
    // tzset makes the C library reread TZ, so local-time conversions in this process use the new
    // zone from here on.
    tzset();
}

void TestApiRecords::cleanup()
{
    // Several tests switch the scan way while looping over scanWays; putting back the first one
    // after every test keeps a later test from inheriting whichever way ran last.
    XtreamDecode::useScanWay(XtreamDecode::scanWays().constFirst());
}

void TestApiRecords::liveChannelCoercions_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<qint64>("streamId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("categoryId");
    QTest::addColumn<bool>("archive");
    // Numbers and numeric strings coerce alike: stream_id becomes 7, category_id the text "3", and
    // tv_archive true for 1 or "1".
    QTest::newRow("numbers") << QByteArray(R"({"stream_id":7,"name":"A","category_id":3,"tv_archive":1})") << 7LL << "A" << "3" << true;
    QTest::newRow("strings") << QByteArray(R"({"stream_id":"7","name":"A","category_id":"3","tv_archive":"1"})") << 7LL << "A" << "3" << true;
    QTest::newRow("archive 0 / missing") << QByteArray(R"({"stream_id":"x","tv_archive":"0"})") << 0LL << "" << "" << false;
    // Only an integer 1 sets tv_archive, and a stream_id written with a fraction is not taken
    // either, so both stay at their defaults.
    QTest::newRow("archive 1.0 is not 1") << QByteArray(R"({"stream_id":1.0,"tv_archive":1.0})") << 0LL << "" << "" << false;
    QTest::newRow("nulls") << QByteArray(R"({"stream_id":null,"name":null,"category_id":null,"tv_archive":null})") << 0LL << "" << "" << false;
    // A stream_id beyond 64 bits falls to 0, while a text field keeps the literal digits exactly
    // as written.
    QTest::newRow("beyond 64 bits") << QByteArray(R"({"stream_id":123456789012345678901234567890,"category_id":123456789012345678901234567890})")
                                    << 0LL << "" << "123456789012345678901234567890" << false;
    // A number given for a text field keeps its source spelling, so 1.50 stays "1.50" and is not
    // reformatted.
    QTest::newRow("number literal kept") << QByteArray(R"({"category_id":1.50,"name":12})") << 0LL << "12" << "1.50" << false;
    // A stream_id text with surrounding spaces still parses as 42; a non-scalar name leaves the
    // field empty without dropping the record.
    QTest::newRow("object as name") << QByteArray(R"({"name":{"a":[1,2]},"stream_id":" 42 "})") << 42LL << "" << "" << false;
}

void TestApiRecords::liveChannelCoercions()
{
    QFETCH(QByteArray, item);
    // Each row is one object wrapped in an array, so the decoded list must hold exactly that
    // record.
    const auto list = XtreamDecode::list<LiveChannel>("[" + item + "]");
    QVERIFY(list);
    QCOMPARE(list->size(), 1);
    const LiveChannel &c = list->first();
    QTEST(c.stream_id, "streamId");
    QTEST(c.name, "name");
    QTEST(c.category_id, "categoryId");
    QTEST(c.tv_archive, "archive");
}

void TestApiRecords::listShapes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("count"); // -1: not JSON (a failed request)
    QTest::newRow("array") << QByteArray(R"([{"category_id":"1"},{"category_id":"2"}])") << 2;
    // Valid JSON of the wrong shape, such as an error object, a scalar or an array with a
    // non-object item, decodes to an empty list rather than a failure, so a caller can tell an
    // answered request from a broken body.
    QTest::newRow("error object") << QByteArray(R"({"user_info":{"auth":0}})") << 0;
    QTest::newRow("item of another shape") << QByteArray(R"([{"category_id":"1"},5])") << 0;
    QTest::newRow("scalar") << QByteArray("42") << 0;
    // Empty, cut-off, trailing-garbage and HTML bodies are not JSON and give no list at all.
    QTest::newRow("empty") << QByteArray("") << -1;
    QTest::newRow("truncated") << QByteArray(R"([{"category_id":"1"},{"categ)") << -1;
    QTest::newRow("truncated object") << QByteArray(R"({"a":[1,2)") << -1;
    QTest::newRow("trailing content") << QByteArray(R"([{"category_id":"1"}] x)") << -1;
    QTest::newRow("html") << QByteArray("<html><body>502 Bad Gateway</body></html>") << -1;
    // Nesting 5000 deep, or 3000 deep inside an object, must fail as not JSON rather than be
    // decoded.
    QTest::newRow("nested deep") << (QByteArray(5000, '[') + QByteArray(5000, ']')) << -1;
    QTest::newRow("nested deep in object") << (QByteArray("{\"a\":") + QByteArray(3000, '[') + QByteArray(3000, ']') + "}") << -1;
}

void TestApiRecords::listShapes()
{
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    const auto list = XtreamDecode::list<LiveCategory>(body);
    // A negative count marks a row whose body must fail; otherwise the decode must succeed with
    // exactly that many records.
    if (count < 0) {
        QVERIFY(!list);
    } else {
        QVERIFY(list);
        QCOMPARE(list->size(), count);
    }
}

namespace {
// The body as the network hands it over: in uneven pieces.
XtreamDecode::BodyPieces inPieces(const QByteArray &body, qsizetype pieceBytes, qsizetype readBytes)
{
    // BodyPieces is built with a piece size, and appending in readBytes steps that do not divide
    // it (4096-byte pieces filled 1000 bytes at a time, for example) makes writes straddle piece
    // boundaries the way network reads do.
    XtreamDecode::BodyPieces pieces(pieceBytes);
    for (qsizetype at = 0; at < body.size(); at += readBytes)
        pieces.append(body.mid(at, readBytes));
    return pieces;
}

// The body as it arrives while a worker decodes it, as the API client does: the worker starts once
// the body shows itself a big list; any other body is decoded whole at its end.
template<typename Record>
std::optional<QList<Record>> streamed(const QByteArray &body, qsizetype readBytes)
{
    // decoded is written by the worker through its reference capture, so it is read only after
    // join.
    XtreamDecode::BodyStream stream;
    std::optional<QList<Record>> decoded;
    std::thread worker;
    for (qsizetype at = 0; at < body.size(); at += readBytes) {
        // Read straight into the stream as the client reads its network reply.
        const QByteArray chunk = body.mid(at, readBytes);
        qsizetype given = 0;
        // appendFrom asks for up to n bytes through the callback and takes the returned count;
        // given tracks how much of this chunk has been handed over in case the callback is called
        // more than once.
        stream.appendFrom(chunk.size(), [&](char *to, qint64 n) {
            const qint64 k = std::min<qint64>(n, chunk.size() - given);
            std::memcpy(to, chunk.constData() + given, size_t(k));
            given += k;
            return k;
        });
        // The worker reads from the same stream while this loop keeps appending, so decoding
        // overlaps arrival.
        if (stream.beginsList())
            worker = std::thread([&] { decoded = XtreamDecode::list<Record>(stream); });
    }
    // end marks the body complete; a worker decoding the stream relies on it to learn that no more
    // bytes will come, and takeBody below is used only after it.
    stream.end();
    // No worker means the body never showed itself a list, so it is decoded whole, just as a plain
    // response would be.
    if (!worker.joinable())
        return XtreamDecode::list<Record>(stream.takeBody());
    // Joining before returning is required, since the worker's lambda captures decoded and stream
    // by reference.
    worker.join();
    return decoded;
}
} // namespace

// Past the size where a list is decoded a window at a time (and from pieces), every shape gets the
// same answer as a small body.
void TestApiRecords::bigBodiesHaveTheSameShapes()
{
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    // 1100 KiB of leading white space puts the body past the big-list size while leaving its JSON
    // meaning unchanged.
    const QByteArray big = QByteArray(1100 * 1024, ' ') + body;
    // Each scan way is selected in turn and all must agree; cleanup restores the first afterwards.
    for (const QString &way : XtreamDecode::scanWays()) {
        QVERIFY(XtreamDecode::useScanWay(way));
        const auto whole = XtreamDecode::list<LiveCategory>(big);
        // 4096-byte pieces filled 1000 bytes at a time.
        const auto pieces = XtreamDecode::list<LiveCategory>(inPieces(big, 4096, 1000));
        // White space after the body instead: an array begins at once and is decoded as it arrives,
        // with the answer the same bytes get whole.
        const QByteArray trailing = body + QByteArray(1100 * 1024, ' ');
        // With 70000-byte reads the array's opening bracket arrives in the first read, and the
        // trailing 1126400 spaces follow over some 16 more.
        const auto arriving = streamed<LiveCategory>(trailing, 70000);
        const auto trailingWhole = XtreamDecode::list<LiveCategory>(trailing);
        // Success and count of the streamed decode must equal those of the same bytes decoded
        // whole, whatever the shape.
        QCOMPARE(bool(arriving), bool(trailingWhole));
        if (arriving)
            QCOMPARE(arriving->size(), trailingWhole->size());
        // When the body is an array, streaming starts, and its success must also match the row: a
        // list for counts of 0 or more, none for -1.
        if (body.startsWith('['))
            QCOMPARE(arriving.has_value(), count >= 0);
        // Both the leading-space body and its pieces must give the row's count, or fail where the
        // row expects -1.
        for (const auto &list : {whole, pieces}) {
            if (count < 0) {
                QVERIFY2(!list, qPrintable(way));
            } else {
                QVERIFY2(list, qPrintable(way));
                QCOMPARE(list->size(), count);
            }
        }
    }
}

// Names hold brackets and a comma that would cut an element in two, were they taken for the list's
// own; the long tail after them makes windows end at such a cut.
void TestApiRecords::bigListInPiecesMatchesTheWholeBody()
{
    QByteArray body = "[";
    // Each name holds escaped quotes, multi-byte UTF-8 and an emoji, then "[i]},{" and 100 to 199
    // letters z; only the escaping keeps that text inside the string. For i = 11999 the run is 100
    // + 11999 % 100 = 199, as the last comparison below checks.
    for (int i = 0; i < 12000; ++i)
        body += QByteArray(i ? ",\n " : "") + "{\"stream_id\":" + QByteArray::number(i) + ",\"name\":\"Canal \\\"Notícias\\\" ç ã 📺 ["
                + QByteArray::number(i) + "]},{" + QByteArray(100 + i % 100, 'z') + "\",\"category_id\":\"" + QByteArray::number(i % 7) + "\",\"tv_archive\":" + (i % 2 ? "1" : "0") + "}";
    body += "]";
    // Over 1 MiB, so the big-list path, not the small one, decodes it.
    QVERIFY(body.size() > 1024 * 1024);
    for (const QString &way : XtreamDecode::scanWays()) {
    QVERIFY(XtreamDecode::useScanWay(way));
    const auto whole = XtreamDecode::list<LiveChannel>(body);
    QVERIFY(whole);
    QCOMPARE(whole->size(), 12000);
    // The last name is decoded in full, fake "},{" and 199 z included, so no cut inside a string
    // was taken for an element boundary.
    QCOMPARE(whole->at(11999).name, QStringLiteral("Canal \"Notícias\" ç ã 📺 [11999]},{") + QString(199, QLatin1Char('z')));
    // Pieces of 4 KiB cut inside strings and characters, handed over 777 bytes at a time.
    // ... and the same handed over while a worker decodes what has arrived.
    for (const auto &pieces : {XtreamDecode::list<LiveChannel>(inPieces(body, 4096, 777)), streamed<LiveChannel>(body, 777)}) {
        QVERIFY(pieces);
        QCOMPARE(pieces->size(), whole->size());
        // Compared field by field, so a record shifted or merged at a window edge shows up even
        // when the count agrees.
        for (qsizetype i = 0; i < whole->size(); ++i) {
            QCOMPARE(pieces->at(i).stream_id, whole->at(i).stream_id);
            QCOMPARE(pieces->at(i).name, whole->at(i).name);
            QCOMPARE(pieces->at(i).category_id, whole->at(i).category_id);
            QCOMPARE(pieces->at(i).tv_archive, whole->at(i).tv_archive);
        }
    }
    // A blank element or a missing bracket anywhere in a big body fails it as a whole.
    for (const QByteArray &broken : {QByteArray(body).replace(",\n {\"stream_id\":600,", ",,{\"stream_id\":600,"),
                                     body.left(body.size() - 1), QByteArray(body).insert(body.size() - 1, ",")}) {
        QVERIFY2(!XtreamDecode::list<LiveChannel>(broken), qPrintable(way));
        QVERIFY2(!XtreamDecode::list<LiveChannel>(inPieces(broken, 4096, 777)), qPrintable(way));
        QVERIFY2(!streamed<LiveChannel>(broken, 777), qPrintable(way));
    }
    }
}

// Runs of backslashes of every length before a quote, at every offset of the slicer's blocks and
// across piece boundaries: an even run leaves the quote closing the name, an odd one escapes it.
void TestApiRecords::backslashRunsBeforeQuotes()
{
    QByteArray body = "[";
    QStringList names;
    for (int i = 0; i < 20000; ++i) {
        // run cycles through 0 to 5 backslashes in the decoded name, and the JSON holds twice as
        // many, since each pair is one escaped backslash. For i = 4 the JSON has eight backslashes
        // followed by the closing quote, which still ends the string.
        const int run = i % 6;
        QByteArray json = "n" + QByteArray::number(i);
        QString name = QStringLiteral("n") + QString::number(i);
        json += QByteArray(run * 2, '\\');
        name += QString(run, QLatin1Char('\\'));
        // Odd rows add one more backslash and a quote, making the run odd, so that quote is
        // escaped and the name goes on. For i = 3 the JSON has seven backslashes, then the quote,
        // then "x},{yyy".
        if (i % 2) {
            // What follows an escaped quote is still the name, brackets and comma too.
            json += "\\\"x},{" + QByteArray(i % 150, 'y');
            name += QStringLiteral("\"x},{") + QString(i % 150, QLatin1Char('y'));
        }
        // i % 3 leading spaces shift each element by a varying amount, so runs land at many
        // offsets of the scanner's blocks.
        body += QByteArray(i ? "," : "") + QByteArray(i % 3, ' ') + "{\"category_id\":\"" + QByteArray::number(i)
                + "\",\"category_name\":\"" + json + "\"}";
        names << name;
    }
    body += "]";
    QVERIFY(body.size() > 1024 * 1024);
    for (const QString &way : XtreamDecode::scanWays()) {
        QVERIFY(XtreamDecode::useScanWay(way));
        // Pieces of 4093 bytes read 331 at a time put piece boundaries at shifting positions,
        // including inside backslash runs.
        for (const auto &list : {XtreamDecode::list<LiveCategory>(body), XtreamDecode::list<LiveCategory>(inPieces(body, 4093, 331))}) {
            QVERIFY2(list, qPrintable(way));
            QCOMPARE(list->size(), names.size());
            for (qsizetype i = 0; i < names.size(); ++i)
                QCOMPARE(list->at(i).category_name, names.at(i));
        }
    }
}

void TestApiRecords::invalidUtf8KeepsTheList()
{
    // The two bytes \xff\xfe are not valid UTF-8; they become U+FFFD while the surrounding text
    // and the next record survive.
    const QByteArray body = "[{\"category_id\":\"1\",\"category_name\":\"Not\xff\xfe" "cias\"},{\"category_id\":\"2\"}]";
    const auto list = XtreamDecode::list<LiveCategory>(body);
    QVERIFY(list);
    QCOMPARE(list->size(), 2);
    QVERIFY(list->first().category_name.startsWith(QLatin1String("Not")));
    QVERIFY(list->first().category_name.contains(QChar(0xFFFD)));

    // The same name far into a big list decoded as it arrives: that name alone changes.
    QByteArray big = "[";
    // 30000 elements pass 1 MiB so the streamed path is used; element 20000 alone carries the
    // invalid bytes.
    for (int i = 0; i < 30000; ++i)
        big += (i ? ",{\"category_id\":\"" : "{\"category_id\":\"") + QByteArray::number(i) + "\",\"category_name\":\"Canal "
               + (i == 20000 ? QByteArray("Not\xff\xfe" "cias") : QByteArray::number(i)) + "\"}";
    big += "]";
    QVERIFY(big.size() > 1024 * 1024);
    // Streamed in 4000-byte reads.
    const auto arriving = streamed<LiveCategory>(big, 4000);
    QVERIFY(arriving);
    QCOMPARE(arriving->size(), 30000);
    // The neighbours on both sides and the last element are unchanged, so the replacement did not
    // shift decoding.
    QCOMPARE(arriving->at(19999).category_name, QStringLiteral("Canal 19999"));
    QVERIFY(arriving->at(20000).category_name.contains(QChar(0xFFFD)));
    QCOMPARE(arriving->at(29999).category_name, QStringLiteral("Canal 29999"));
}

void TestApiRecords::moviesSortedAndExtensionsNormalised()
{
    // Mixes text and number for added, null, a negative value and one beyond 32 bits, plus spaced,
    // empty, missing and mixed-case extensions.
    const auto list = XtreamDecode::list<VodStream>(
        R"([{"stream_id":1,"added":"100","container_extension":" MKV "},{"stream_id":2,"added":300},
            {"stream_id":3,"added":"200","container_extension":""},{"stream_id":4,"added":null,"container_extension":"Avi"},
            {"stream_id":5,"added":300},{"stream_id":6,"added":-5},{"stream_id":7,"added":1099511627776}])");
    QVERIFY(list);
    QList<qint64> ids;
    for (const auto &m : *list)
        ids << m.stream_id;
    // Newest first; equal times keep the provider's order; below zero comes after none.
    QCOMPARE(ids, (QList<qint64>{7, 2, 5, 3, 1, 4, 6}));
    // After sorting, index 4 is id 1, whose " MKV " is trimmed and lowercased. Indexes 1 and 3 are
    // ids 2 and 3, with a missing and an empty extension, which both become mp4. Index 5 is id 4,
    // whose "Avi" becomes avi.
    QCOMPARE(list->at(4).container_extension, QStringLiteral("mkv"));
    QCOMPARE(list->at(1).container_extension, QStringLiteral("mp4"));
    QCOMPARE(list->at(3).container_extension, QStringLiteral("mp4"));
    QCOMPARE(list->at(5).container_extension, QStringLiteral("avi"));
}

// A big list is sorted by moving its records' bytes: each movie must keep all of its own fields, in
// the order a stable sort by time gives (ties in the provider's order, no time last but above below zero).
void TestApiRecords::bigMovieListSortedWithTheirFields()
{
    QByteArray body = "[";
    QList<std::pair<qint64, int>> expected; // (added, index)
    for (int i = 0; i < 30000; ++i) {
        // added follows three cases: multiples of 11 send null, which counts as 0; other multiples
        // of 13 get -i; the rest get (i * 7919) % 4001. So i = 1 gives 3918 and i = 13 gives -13,
        // and many values repeat, which exercises the tie order.
        const qint64 added = i % 11 == 0 ? 0 : (i % 13 == 0 ? -qint64(i) : (qint64(i) * 7919) % 4001);
        body += QByteArray(i ? "," : "") + "{\"stream_id\":" + QByteArray::number(i) + ",\"name\":\"Filme " + QByteArray::number(i)
                + "\",\"stream_icon\":\"http://img/" + QByteArray::number(i) + ".jpg\",\"added\":"
                + (i % 11 == 0 ? QByteArray("null") : "\"" + QByteArray::number(added) + "\"") + ",\"category_id\":\""
                + QByteArray::number(i % 9) + "\",\"container_extension\":\"" + (i % 2 ? "MKV" : "mp4") + "\"}";
        expected.append({added, i});
    }
    body += "]";
    QVERIFY(body.size() > 1024 * 1024);
    // A stable descending sort on added gives the expected order: ties keep index order, and 0
    // from null sits above every negative.
    std::stable_sort(expected.begin(), expected.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    const auto list = XtreamDecode::list<VodStream>(body);
    QVERIFY(list);
    QCOMPARE(list->size(), expected.size());
    // Each position must carry the id, name, icon, category and extension of one source record, so
    // bytes moved during the sort stay together.
    for (qsizetype k = 0; k < list->size(); ++k) {
        const VodStream &m = list->at(k);
        const int i = expected.at(k).second;
        QCOMPARE(m.stream_id, i);
        QCOMPARE(m.added, expected.at(k).first);
        QCOMPARE(m.name, QStringLiteral("Filme %1").arg(i));
        QCOMPARE(m.stream_icon, QStringLiteral("http://img/%1.jpg").arg(i));
        QCOMPARE(m.category_id, QString::number(i % 9));
        QCOMPARE(m.container_extension, i % 2 ? QStringLiteral("mkv") : QStringLiteral("mp4"));
    }
}

void TestApiRecords::seriesSortedAndNew()
{
    // Series sort by last_modified the same way: "10" and 5000 are both read as numbers, giving 3,
    // 1, then 2, which has no value and goes last.
    const auto list = XtreamDecode::list<SeriesStream>(
        R"([{"series_id":1,"last_modified":"10"},{"series_id":2},{"series_id":3,"last_modified":5000}])");
    QVERIFY(list);
    QCOMPARE(list->at(0).series_id, 3);
    QCOMPARE(list->at(2).series_id, 2);
    const qint64 now = 1000000;
    QVERIFY(!list->at(2).isNew(now)); // no last_modified: never new
    SeriesStream s;
    s.last_modified = now + 100; // in the future: new
    QVERIFY(s.isNew(now));
    // isNew holds while last_modified is less than kNewForSeconds old: one second inside the
    // window is new, exactly at the limit is not.
    s.last_modified = now - kNewForSeconds + 1;
    QVERIFY(s.isNew(now));
    s.last_modified = now - kNewForSeconds;
    QVERIFY(!s.isNew(now));
    // Movies apply the same boundary to added.
    VodStream m;
    m.added = now - kNewForSeconds + 1;
    QVERIFY(m.isNew(now));
    m.added = now - kNewForSeconds;
    QVERIFY(!m.isNew(now));
}

namespace {
// "season:id" of every episode, season by season.
QStringList episodeList(const SeriesDetail &detail)
{
    QStringList out;
    // The season printed is each episode's own season field, which can differ from the key it is
    // stored under.
    for (const auto &[key, episodes] : detail.episodes) {
        for (const Episode &e : episodes)
            out << e.season + QLatin1Char(':') + e.id;
    }
    return out;
}
} // namespace

// Shapes real panels send for get_series_info: one odd field costs that field, one odd episode that
// episode, never the series.
void TestApiRecords::seriesShapes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("seasons");
    QTest::addColumn<QStringList>("episodes"); // "season:id" in order
    QTest::addColumn<QString>("plot");
    // Season keys "1", "2", "10" must keep the body's order, not a text sort that would put "10"
    // before "2"; season 2's episode has no season field and takes its key.
    const QByteArray eps = R"("episodes":{"1":[{"id":"11","season":1}],"2":[{"id":"21"}],"10":[{"id":"101","season":10}]})";
    const QStringList seasons{"1", "2", "10"};
    const QStringList all{"1:11", "2:21", "10:101"};
    QTest::newRow("keys 1 2 10 keep order") << ("{\"info\":{\"plot\":\"P\"}," + eps + "}") << seasons << all << "P";
    // An empty array, empty text or missing info leaves plot empty but keeps every episode.
    QTest::newRow("info an empty array: episodes kept") << ("{\"info\":[]," + eps + "}") << seasons << all << "";
    QTest::newRow("info empty text") << ("{\"info\":\"\"," + eps + "}") << seasons << all << "";
    QTest::newRow("info missing") << ("{" + eps + "}") << seasons << all << "";
    // An array of arrays uses each index as the season key, so the lone episode of index 0 becomes
    // "0:e0".
    QTest::newRow("episodes as an array of arrays")
        << QByteArray(R"({"info":{"plot":"P"},"episodes":[[{"id":"e0"}],[{"id":"a","season":1},{"id":"b"}],[{"id":"c","season":"2"}]]})")
        << QStringList{"0", "1", "2"} << QStringList{"0:e0", "1:a", "1:b", "2:c"} << "P";
    // An empty first array adds no season. The episode naming season 3 opens season 3 between 1
    // and 2, in the order first met.
    QTest::newRow("array of arrays, an episode naming another season")
        << QByteArray(R"({"episodes":[[],[{"id":"a"},{"id":"x","season":3}],[{"id":"b"}]]})")
        << QStringList{"1", "3", "2"} << QStringList{"1:a", "3:x", "2:b"} << "";
    // A season given as an object keyed "2", "0", "1" yields its episodes in key order a, b, c,
    // not in the order written.
    QTest::newRow("season as an object keyed 0 1 2")
        << QByteArray(R"({"episodes":{"1":{"2":{"id":"c"},"0":{"id":"a"},"1":{"id":"b"}},"2":[{"id":"d"}]}})")
        << QStringList{"1", "2"} << QStringList{"1:a", "1:b", "1:c", "2:d"} << "";
    QTest::newRow("episode info [], text or null: kept")
        << QByteArray(R"({"info":{"plot":"P"},"episodes":{"1":[{"id":"a","info":[]},{"id":"b","info":"x"},{"id":"c","info":null}]}})")
        << QStringList{"1"} << QStringList{"1:a", "1:b", "1:c"} << "P";
    // Numbers, texts, null and arrays among the episodes are dropped one by one; the objects
    // around them stay.
    QTest::newRow("episode not an object: skipped alone")
        << QByteArray(R"({"episodes":{"1":[3,{"id":"a"},"x",null,[],{"id":"b"}]}})") << QStringList{"1"}
        << QStringList{"1:a", "1:b"} << "";
    // An empty or null season falls back to the key as well.
    QTest::newRow("episode without season takes its key")
        << QByteArray(R"({"episodes":{"3":[{"id":"a"},{"id":"b","season":""},{"id":"c","season":null}],"4":[{"id":"d","season":4}]}})")
        << QStringList{"3", "4"} << QStringList{"3:a", "3:b", "3:c", "4:d"} << "";
    // A season whose value is not a list still appears as a key, with no episodes.
    QTest::newRow("season value not a list") << QByteArray(R"({"episodes":{"1":"x","2":[{"id":"2"}]}})")
                                             << QStringList{"1", "2"} << QStringList{"2:2"} << "";
    // A bare empty array, an object without episodes, and episodes given as an empty array or a
    // text all decode to a detail with no seasons, not a failure.
    QTest::newRow("whole body an empty array") << QByteArray("[]") << QStringList{} << QStringList{} << "";
    QTest::newRow("object without episodes") << QByteArray(R"({"info":{"plot":"P"}})") << QStringList{} << QStringList{} << "P";
    QTest::newRow("episodes an empty array") << QByteArray(R"({"seasons":[],"info":[],"episodes":[]})") << QStringList{}
                                             << QStringList{} << "";
    QTest::newRow("episodes a text") << QByteArray(R"({"info":{"plot":"P"},"episodes":"none"})") << QStringList{}
                                     << QStringList{} << "P";
}

void TestApiRecords::seriesShapes()
{
    QFETCH(QByteArray, body);
    const auto detail = XtreamDecode::seriesDetail(body);
    QVERIFY(detail);
    QTEST(detail->seasonKeys(), "seasons");
    QTEST(episodeList(*detail), "episodes");
    QTEST(detail->info.plot, "plot");
    // The same body minus its last byte is not JSON and must give no detail at all.
    QVERIFY(!XtreamDecode::seriesDetail(body.left(body.size() - 1))); // cut short: not JSON, a failure
}

// Numbers where texts are expected and the other way round, empty texts, nulls, "N/A" and null
// dates: the field takes its default, the episode is kept.
void TestApiRecords::seriesFieldTypes_data()
{
    QTest::addColumn<QByteArray>("episode");
    QTest::addColumn<QString>("id");
    QTest::addColumn<qint64>("episodeNum");
    QTest::addColumn<QString>("season");
    QTest::addColumn<qint64>("added");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("extension");
    QTest::newRow("numbers") << QByteArray(R"({"id":11,"episode_num":3,"season":1,"added":77,"info":{"duration":"00:40:00"}})")
                             << "11" << 3LL << "1" << 77LL << "00:40:00" << "mp4";
    QTest::newRow("texts") << QByteArray(R"({"id":"11","episode_num":"3","season":"1","added":"77","container_extension":" MKV "})")
                           << "11" << 3LL << "1" << 77LL << "" << " MKV ";
    QTest::newRow("empty texts") << QByteArray(R"({"id":"","episode_num":"","season":"","added":"","info":{"duration":""}})")
                                 << "" << 0LL << "1" << 0LL << "" << "mp4";
    QTest::newRow("nulls") << QByteArray(R"({"id":null,"episode_num":null,"season":null,"added":null,"container_extension":null,"info":null})")
                           << "" << 0LL << "1" << 0LL << "" << "mp4";
    QTest::newRow("N/A and null dates") << QByteArray(R"({"id":"11","episode_num":"N/A","added":"0000-00-00","info":{"duration":"N/A","releasedate":"0000-00-00"}})")
                                        << "11" << 0LL << "1" << 0LL << "N/A" << "mp4";
    QTest::newRow("containers") << QByteArray(R"({"id":"11","title":{"a":1},"episode_num":[1],"season":{},"info":{"duration":[],"video":"h264"}})")
                                << "11" << 0LL << "1" << 0LL << "" << "mp4";
}

void TestApiRecords::seriesFieldTypes()
{
    QFETCH(QByteArray, episode);
    const auto detail = XtreamDecode::seriesDetail(
        R"({"info":{"plot":7,"genre":null,"releaseDate":"0000-00-00","rating":"N/A"},"episodes":{"1":[)" + episode + "]}}");
    QVERIFY(detail);
    QCOMPARE(detail->info.plot, QStringLiteral("7"));
    QCOMPARE(detail->info.releaseDate, QStringLiteral("0000-00-00"));
    QCOMPARE(detail->info.rating, QStringLiteral("N/A"));
    const auto eps = detail->episodesOf(QStringLiteral("1"));
    QCOMPARE(eps.size(), 1);
    QTEST(eps[0].id, "id");
    QTEST(eps[0].episode_num, "episodeNum");
    QTEST(eps[0].season, "season");
    QTEST(eps[0].added, "added");
    QTEST(eps[0].info.duration, "duration");
    QTEST(eps[0].container_extension, "extension");
    QCOMPARE(eps[0].info.codec_name, QString());
}

void TestApiRecords::episodeFields()
{
    const auto detail = XtreamDecode::seriesDetail(
        R"({"info":{"plot":"P","genre":"G","releaseDate":"2020","rating":8},"episodes":{"1":[{"id":"11","title":"T","episode_num":"3","container_extension":" MKV ","info":{"duration":"00:40:00","video":{"codec_name":"HEVC"}},"added":"77"},{"id":12,"info":{"video":[]}}]}})");
    QVERIFY(detail);
    // A numeric rating is kept as its text.
    QCOMPARE(detail->info.rating, QStringLiteral("8"));
    const auto eps = detail->episodesOf(QStringLiteral("1"));
    QCOMPARE(eps.size(), 2);
    QCOMPARE(eps[0].title, QStringLiteral("T"));
    // codec_name comes from info.video and is lowercased; video given as an empty array leaves it
    // empty.
    QCOMPARE(eps[0].info.codec_name, QStringLiteral("hevc"));
    QCOMPARE(eps[1].info.codec_name, QString());
}

void TestApiRecords::vodInfo()
{
    auto info = XtreamDecode::vodInfo(R"({"info":{"plot":"P","cast":"C","duration":"01:00:00","video":{"codec_name":"H264"}},"movie_data":{}})");
    QVERIFY(info);
    QCOMPARE(info->plot, QStringLiteral("P"));
    QCOMPARE(info->codec_name, QStringLiteral("h264"));
    QVERIFY(XtreamDecode::vodInfo(R"({"movie_data":{}})")); // missing info: empty object
    // info as an array, or a top-level array, fails the decode, unlike series detail, where info
    // [] is accepted.
    QVERIFY(!XtreamDecode::vodInfo(R"({"info":[]})"));
    QVERIFY(!XtreamDecode::vodInfo(R"([])"));
}

void TestApiRecords::account_data()
{
    QTest::addColumn<QByteArray>("userInfo");
    QTest::addColumn<bool>("authenticated");
    QTest::addColumn<bool>("hasExpiry");
    // Authentication needs auth equal to 1 in any of these forms (1, true, "True", 1.0) and a
    // status reading active in any letter case.
    QTest::newRow("auth 1 Active") << QByteArray(R"({"auth":1,"status":"Active","exp_date":"1700000000"})") << true << true;
    QTest::newRow("auth true boolean") << QByteArray(R"({"auth":true,"status":"Active"})") << true << false;
    QTest::newRow("auth \"True\"") << QByteArray(R"({"auth":"True","status":"ACTIVE","exp_date":null})") << true << false;
    QTest::newRow("auth 1.0") << QByteArray(R"({"auth":1.0,"status":"active","exp_date":""})") << true << false;
    // auth 0 fails despite an active status; exp_date as a number counts as an expiry just as the
    // text form does.
    QTest::newRow("auth 0") << QByteArray(R"({"auth":0,"status":"Active","exp_date":1700000000})") << false << true;
    QTest::newRow("expired status") << QByteArray(R"({"auth":1,"status":"Expired"})") << false << false;
    // No status fails authentication, and a 20-digit exp_date is not taken as an expiry.
    QTest::newRow("no status") << QByteArray(R"({"auth":1,"exp_date":"99999999999999999999"})") << false << false;
}

void TestApiRecords::account()
{
    QFETCH(QByteArray, userInfo);
    const auto decoded = XtreamDecode::account("{\"user_info\":" + userInfo + "}");
    QVERIFY(decoded.userInfoObject);
    QTEST(decoded.info.isAuthenticated(), "authenticated");
    QTEST(decoded.info.exp_date.has_value(), "hasExpiry");
    // Without an expiry the day count is empty, and the account counts as neither expired nor
    // expiring soon, whatever now is.
    if (!decoded.info.exp_date) {
        const QDateTime now = QDateTime::currentDateTime();
        QVERIFY(!decoded.info.daysUntilExpiry(now));
        QVERIFY(!decoded.info.isExpired(now));
        QVERIFY(!decoded.info.isExpiringSoon(now));
    }
}

void TestApiRecords::accountDefaultsAndDays()
{
    const auto decoded = XtreamDecode::account(R"({"user_info":{"max_connections":null,"is_trial":"1"}})");
    // Defaults when fields are absent or null: status "unknown", one connection allowed and none
    // active; is_trial "1" reads as true.
    QCOMPARE(decoded.info.status, QStringLiteral("unknown"));
    QCOMPARE(decoded.info.max_connections, 1);
    QCOMPARE(decoded.info.active_cons, 0);
    QVERIFY(decoded.info.is_trial);

    const QDateTime now = local(2024, 3, 10, 12, 0);
    AccountInfo a;
    a.exp_date = now.addSecs(-23 * 3600); // 23 hours after expiry still counts 0 days
    QCOMPARE(*a.daysUntilExpiry(now), 0);
    QVERIFY(!a.isExpired(now));
    QVERIFY(a.isExpiringSoon(now));
    // One day and one second past expiry gives -1 days and counts as expired, while 23 hours past
    // did not, so expiry goes by whole elapsed days.
    a.exp_date = now.addDays(-1).addSecs(-1);
    QCOMPARE(*a.daysUntilExpiry(now), -1);
    QVERIFY(a.isExpired(now));
    // Six days ahead is not expiring soon; five days and an hour ahead still is.
    a.exp_date = now.addDays(6);
    QVERIFY(!a.isExpiringSoon(now));
    a.exp_date = now.addDays(5).addSecs(3600);
    QVERIFY(a.isExpiringSoon(now));

    const auto notObject = XtreamDecode::account(R"({"user_info":[]})");
    // A user_info that is an array is present but not an object; null counts as not present.
    QVERIFY(notObject.userInfoPresent && !notObject.userInfoObject);
    QVERIFY(!XtreamDecode::account(R"({"user_info":null})").userInfoPresent);
}

void TestApiRecords::streamAddresses()
{
    const XtreamCredentials plain{QStringLiteral("http://h:8080"), QStringLiteral("user1"), QStringLiteral("Pass9")};
    // Live addresses take the form base/live/user/password/id.ts.
    QCOMPARE(StreamAddress::live(plain, 123), QStringLiteral("http://h:8080/live/user1/Pass9/123.ts"));
    VodStream movie;
    movie.stream_id = 5;
    movie.container_extension = QStringLiteral("mkv");
    // Movies put the record's container_extension after the id.
    QCOMPARE(StreamAddress::movie(plain, movie), QStringLiteral("http://h:8080/movie/user1/Pass9/5.mkv"));
    Episode ep;
    ep.id = QStringLiteral("77");
    ep.container_extension = QStringLiteral(" MKV ");
    // An episode's extension is appended exactly as stored, spaces and case kept.
    QCOMPARE(StreamAddress::episode(plain, ep), QStringLiteral("http://h:8080/series/user1/Pass9/77. MKV "));
    // Catch-up uses the whole minutes from start to end: 07:30 to 08:15:59 is 2759 seconds,
    // floored to 45. The start is written as yyyy-MM-dd:HH-mm.
    QCOMPARE(StreamAddress::catchup(plain, 9, local(2024, 3, 5, 7, 30), local(2024, 3, 5, 8, 15, 59)),
             QStringLiteral("http://h:8080/timeshift/user1/Pass9/45/2024-03-05:07-30/9.ts"));

    const XtreamCredentials odd{QStringLiteral("http://h"), QStringLiteral("a b"), QStringLiteral("p/w?x#y%zé+&=")};
    // User and password are percent-encoded as path segments: space, /, ?, #, % and é (as its
    // UTF-8 bytes) are escaped, while +, & and = are left as they are.
    QCOMPARE(StreamAddress::live(odd, 1), QStringLiteral("http://h/live/a%20b/p%2Fw%3Fx%23y%25z%C3%A9+&=/1.ts"));
    QCOMPARE(StreamAddress::catchup(odd, 9, local(2024, 3, 5, 7, 30), local(2024, 3, 5, 8, 30)),
             QStringLiteral("http://h/timeshift/a%20b/p%2Fw%3Fx%23y%25z%C3%A9+&=/60/2024-03-05:07-30/9.ts"));
}

void TestApiRecords::catchupStartInServerZone_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QString>("text"); // empty: the start in local time
    const QDateTime winter(QDate(2024, 3, 5), QTime(22, 30), Qt::UTC);
    const QDateTime summer(QDate(2024, 7, 1), QTime(19, 5), Qt::UTC);
    // Tokyo is UTC+9, so 22:30 UTC on 5 March reads 07:30 on 6 March.
    QTest::newRow("Tokyo, next day") << QStringLiteral("Asia/Tokyo") << winter << QStringLiteral("2024-03-06:07-30");
    // Lisbon is UTC+1 in July, so 19:05 UTC reads 20:05.
    QTest::newRow("Lisbon in summer time") << QStringLiteral("Europe/Lisbon") << summer << QStringLiteral("2024-07-01:20-05");
    // Sao Paulo is UTC-3, so 01:00 UTC on 6 March reads 22:00 on 5 March; serverZone trims the
    // spaces around the name.
    QTest::newRow("Sao Paulo, day before") << QStringLiteral(" America/Sao_Paulo ") << QDateTime(QDate(2024, 3, 6), QTime(1, 0), Qt::UTC)
                                           << QStringLiteral("2024-03-05:22-00");
    // No zone or an unknown name gives an invalid zone, and the start falls back to local time.
    QTest::newRow("no zone") << QString() << winter << QString();
    QTest::newRow("unknown zone") << QStringLiteral("Mars/Olympus") << summer << QString();
}

void TestApiRecords::catchupStartInServerZone()
{
    QFETCH(QString, zone);
    QFETCH(QDateTime, start);
    QFETCH(QString, text);
    const QTimeZone z = StreamAddress::serverZone(zone);
    QCOMPARE(z.isValid(), !text.isEmpty());
    const QString expected = text.isEmpty() ? start.toLocalTime().toString(QStringLiteral("yyyy-MM-dd:HH-mm")) : text;
    // The entries of the guide are local date-times; the zone alone decides the text.
    QCOMPARE(StreamAddress::catchupStart(start.toLocalTime(), z), expected);
    // The full address with a one-hour span must carry 60 minutes and the same start text.
    QVERIFY(StreamAddress::catchup({QStringLiteral("http://h"), QStringLiteral("u"), QStringLiteral("p")}, 7,
                                   start.toLocalTime(), start.toLocalTime().addSecs(3600), z)
                .endsWith(QStringLiteral("/60/") + expected + QStringLiteral("/7.ts")));
}

void TestApiRecords::catchupClamps_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<int>("minutes");
    // Zero, negative and sub-minute spans clamp up to 1 minute, 90 seconds floors to 1, and
    // anything past 24 hours clamps down to 1440.
    QTest::newRow("0 minutes") << 0LL << 1;
    QTest::newRow("59 seconds") << 59LL << 1;
    QTest::newRow("negative") << -600LL << 1;
    QTest::newRow("90 seconds") << 90LL << 1;
    QTest::newRow("2 minutes") << 120LL << 2;
    QTest::newRow("24 hours") << 86400LL << 1440;
    QTest::newRow("30 hours") << 108000LL << 1440;
}

void TestApiRecords::catchupClamps()
{
    QFETCH(qint64, seconds);
    const QDateTime start = local(2024, 1, 2, 3, 4);
    QTEST(StreamAddress::catchupMinutes(start, start.addSecs(seconds)), "minutes");
    // With no zone given, the start is formatted in local time.
    QCOMPARE(StreamAddress::catchupStart(start), QStringLiteral("2024-01-02:03-04"));
}

void TestApiRecords::epgTexts_data()
{
    QTest::addColumn<QJsonValue>("title");
    QTest::addColumn<QString>("expected");
    // Base64 of UTF-8 text is decoded, while Base64 of bytes that are not UTF-8 keeps the original
    // text.
    QTest::newRow("base64 utf-8") << QJsonValue(QString::fromLatin1(QStringLiteral("Notícias").toUtf8().toBase64())) << QStringLiteral("Notícias");
    QTest::newRow("plain text with spaces") << QJsonValue(QStringLiteral("Bom dia Portugal")) << QStringLiteral("Bom dia Portugal");
    QTest::newRow("base64 of non-utf-8") << QJsonValue(QString::fromLatin1(QByteArray("\xff\xfe\xfd").toBase64())) << QString::fromLatin1(QByteArray("\xff\xfe\xfd").toBase64());
    QTest::newRow("valid base64 word") << QJsonValue(QStringLiteral("News")) << QStringLiteral("News");
    // Unpadded groups are not Base64: plain titles stay as they are.
    QTest::newRow("plain RTP") << QJsonValue(QStringLiteral("RTP")) << QStringLiteral("RTP");
    QTest::newRow("plain Filme") << QJsonValue(QStringLiteral("Filme")) << QStringLiteral("Filme");
    QTest::newRow("plain BBC") << QJsonValue(QStringLiteral("BBC")) << QStringLiteral("BBC");
    // Four characters that decode to text are taken as Base64, unlike three-letter plain words.
    // Padding in the middle of the text, rather than at its end, keeps it plain.
    QTest::newRow("padded base64") << QJsonValue(QStringLiteral("UlRQ")) << QStringLiteral("RTP");
    QTest::newRow("padding mid-text") << QJsonValue(QStringLiteral("QQ==QQ==")) << QStringLiteral("QQ==QQ==");
    // No title or an empty one gives an empty title.
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QString();
    QTest::newRow("empty") << QJsonValue(QString()) << QString();
    QTest::newRow("non-ascii text") << QJsonValue(QStringLiteral("Ação")) << QStringLiteral("Ação");
    // Missing padding is accepted for longer titles, and line breaks inside or after the text are
    // ignored.
    QTest::newRow("padding left out") << QJsonValue(QStringLiteral("Qm9tIGRpYQ")) << QStringLiteral("Bom dia");
    QTest::newRow("line breaks") << QJsonValue(QStringLiteral("Qm9tIGRp\r\nYQ==\n")) << QStringLiteral("Bom dia");
    // The URL-safe alphabet decodes padded or not, but a title mixing both alphabets is left as
    // is.
    QTest::newRow("url-safe alphabet, unpadded") << QJsonValue(QStringLiteral("QcOnw6NvIH5-fj8-Pg")) << QStringLiteral("Ação ~~~?>>");
    QTest::newRow("url-safe alphabet, padded") << QJsonValue(QStringLiteral("QcOnw6NvIH5-fj8-Pg==")) << QStringLiteral("Ação ~~~?>>");
    QTest::newRow("both alphabets") << QJsonValue(QStringLiteral("QcOnw6NvIH5+fj8-Pg==")) << QStringLiteral("QcOnw6NvIH5+fj8-Pg==");
    // Short plain words that are valid unpadded Base64 of some noise stay as they are.
    QTest::newRow("plain TVI") << QJsonValue(QStringLiteral("TVI")) << QStringLiteral("TVI");
    QTest::newRow("plain Sic") << QJsonValue(QStringLiteral("Sic")) << QStringLiteral("Sic");
    QTest::newRow("decodes to control bytes") << QJsonValue(QStringLiteral("AAECAwQF")) << QStringLiteral("AAECAwQF");
    // A number becomes its decimal text.
    QTest::newRow("a number") << QJsonValue(1) << QStringLiteral("1");
}

void TestApiRecords::epgTexts()
{
    QFETCH(QJsonValue, title);
    // start_timestamp "0" gives each entry a start. The title key is added only when the row has
    // one, so "missing" means absent, not null.
    QJsonObject map{{QStringLiteral("start_timestamp"), QStringLiteral("0")}};
    if (!title.isUndefined())
        map.insert(QStringLiteral("title"), title);
    QTEST(EpgEntry::fromJson(map, QDateTime::currentDateTime()).title, "expected");
}

void TestApiRecords::epgTimes()
{
    const QDateTime now = local(2024, 6, 1, 12, 0);
    // Unix seconds are UTC, shown in local time (Lisbon is UTC+1 in June).
    auto e = EpgEntry::fromJson({{QStringLiteral("start_timestamp"), QStringLiteral("1717239600")},
                                 {QStringLiteral("stop_timestamp"), 1717243200}},
                                now);
    QCOMPARE(e.start, local(2024, 6, 1, 12, 0));
    QCOMPARE(e.timeRange(), QStringLiteral("12:00 - 13:00"));
    // No timestamp: "start" with a space and no zone is local time; with Z it is converted.
    e = EpgEntry::fromJson({{QStringLiteral("start"), QStringLiteral("2024-06-01 09:05:00")},
                            {QStringLiteral("stop"), QStringLiteral("2024-06-01T09:00:00Z")}},
                           now);
    QCOMPARE(e.start, local(2024, 6, 1, 9, 5));
    // 09:00Z is 10:00 in Lisbon's summer time.
    QCOMPARE(e.stop, local(2024, 6, 1, 10, 0));
    QCOMPARE(e.timeRange(), QStringLiteral("09:05 - 10:00"));
    // ISO 8601's basic form, with and without a zone.
    e = EpgEntry::fromJson({{QStringLiteral("start"), QStringLiteral("20240601T073000")},
                            {QStringLiteral("stop"), QStringLiteral("20240601T080000+0200")}},
                           now);
    QCOMPARE(e.start, local(2024, 6, 1, 7, 30));
    // 08:00 at +02:00 is 06:00 UTC, read back as 07:00 in Lisbon.
    QCOMPARE(e.stop, local(2024, 6, 1, 7, 0));
}

// Guide answers as real panels send them: the listings bare or in "epg_listings", XMLTV and Unix
// times, unreadable fields. One bad listing costs that listing, one bad time that time.
void TestApiRecords::guideShapes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<qint64>>("starts"); // Unix seconds
    QTest::addColumn<QList<qint64>>("stops");
    // The decoder's "now": 2024-06-01 12:00 in Lisbon.
    const qint64 now = 1717239600;
    const qint64 nine = 1717232400; // 2024-06-01 09:00 UTC
    // "QQ==" decodes to the title "A". Listings may come inside epg_listings or as a bare array,
    // with times as text or as numbers.
    QTest::newRow("in epg_listings") << QByteArray(R"({"epg_listings":[{"title":"QQ==","start_timestamp":"100","stop_timestamp":"200"}]})")
                                     << QStringList{"A"} << QList<qint64>{100} << QList<qint64>{200};
    QTest::newRow("a bare array") << QByteArray(R"([{"title":"QQ==","start_timestamp":100,"stop_timestamp":200}])")
                                  << QStringList{"A"} << QList<qint64>{100} << QList<qint64>{200};
    QTest::newRow("listing not an object: skipped alone")
        << QByteArray(R"({"epg_listings":[1,{"title":"QQ==","start_timestamp":100,"stop_timestamp":200},"x",null]})")
        << QStringList{"A"} << QList<qint64>{100} << QList<qint64>{200};
    QTest::newRow("XMLTV with offsets")
        << QByteArray(R"([{"title":"T","start":"20240601100000 +0100","stop":"20240601110000+0000"}])")
        << QStringList{"T"} << QList<qint64>{nine} << QList<qint64>{nine + 7200};
    QTest::newRow("XMLTV without offset is local time")
        << QByteArray(R"([{"title":"T","start":"20240601100000","stop":" 20240601101500 "}])")
        << QStringList{"T"} << QList<qint64>{nine} << QList<qint64>{nine + 900};
    QTest::newRow("timestamps before start/stop")
        << QByteArray(R"([{"start":"20240601100000","start_timestamp":5000,"stop":"x","stop_timestamp":"6000"}])")
        << QStringList{""} << QList<qint64>{5000} << QList<qint64>{6000};
    QTest::newRow("unreadable stop ends at the next start")
        << QByteArray(R"([{"start_timestamp":5000,"stop_timestamp":"N/A"},{"start_timestamp":1000,"stop_timestamp":null},{"start_timestamp":3000,"stop_timestamp":4000}])")
        << QStringList{"", "", ""} << QList<qint64>{5000, 1000, 3000} << QList<qint64>{5000 + 3600, 3000, 4000};
    QTest::newRow("stop 0000-00-00 or out of range: unreadable")
        << QByteArray(R"([{"start_timestamp":1000,"stop":"0000-00-00"},{"start_timestamp":9000,"stop_timestamp":"99999999999999999"}])")
        << QStringList{"", ""} << QList<qint64>{1000, 9000} << QList<qint64>{9000, 9000 + 3600};
    QTest::newRow("missing stop of a listing from 2024")
        << QByteArray(R"({"epg_listings":[{"title":"Velho","start":"2024-03-05 07:30:00"}]})")
        << QStringList{"Velho"} << QList<qint64>{1709623800} << QList<qint64>{1709623800 + 3600};
    QTest::newRow("unreadable start: now")
        << QByteArray(R"([{"title":"T","start":"N/A","stop_timestamp":"99999999999999999"},{"start_timestamp":"99999999999999999","stop_timestamp":1717243200}])")
        << QStringList{"T", ""} << QList<qint64>{now, now} << QList<qint64>{now + 3600, 1717243200};
    QTest::newRow("numbers as titles") << QByteArray(R"([{"title":2024,"description":null,"start_timestamp":"100","stop_timestamp":"200"}])")
                                       << QStringList{"2024"} << QList<qint64>{100} << QList<qint64>{200};
    // epg_listings given as an object yields no entries but still counts as answered.
    QTest::newRow("object without listings") << QByteArray(R"({"epg_listings":{}})") << QStringList{} << QList<qint64>{} << QList<qint64>{};
}

void TestApiRecords::guideShapes()
{
    QFETCH(QByteArray, body);
    // now is fixed at 2024-06-01 12:00 local, the same instant as the row constant, so unreadable
    // starts get a known value.
    const auto epg = XtreamDecode::epg(body, local(2024, 6, 1, 12, 0));
    QVERIFY(epg.valid && epg.answered);
    QStringList titles;
    QList<qint64> starts, stops;
    for (const EpgEntry &e : epg.entries) {
        titles << e.title;
        starts << e.start.toSecsSinceEpoch();
        stops << e.stop.toSecsSinceEpoch();
    }
    QTEST(titles, "titles");
    QTEST(starts, "starts");
    QTEST(stops, "stops");
    // In every row, listingsList is expected to be true exactly when entries were decoded.
    QCOMPARE(epg.listingsList, !epg.entries.isEmpty());
}

void TestApiRecords::epgProgress()
{
    // A one-hour programme from 20:00 to 21:00.
    const EpgEntry e{QString(), QString(), local(2024, 6, 1, 20, 0), local(2024, 6, 1, 21, 0)};
    // progress is the elapsed time over the length: 30 of 60 minutes gives 0.5, and it is 0 before
    // the start and 1 after the end.
    QCOMPARE(e.progress(local(2024, 6, 1, 20, 30)), 0.5);
    QCOMPARE(e.progress(local(2024, 6, 1, 19, 0)), 0.0);
    QCOMPARE(e.progress(local(2024, 6, 1, 22, 0)), 1.0);
    // isCurrent holds only strictly between start and stop, and isPast only strictly after stop.
    QVERIFY(!e.isCurrent(e.start));
    QVERIFY(e.isCurrent(e.start.addSecs(1)));
    QVERIFY(!e.isCurrent(e.stop));
    QVERIFY(!e.isPast(e.stop));
    QVERIFY(e.isPast(e.stop.addSecs(1)));
}

// QTEST_GUILESS_MAIN runs the slots without a GUI application; the moc include supplies the
// Q_OBJECT code for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestApiRecords)
#include "test_api_records.moc"
