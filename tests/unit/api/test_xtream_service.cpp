/*
 * Tests XtreamService, which fetches catalogue lists, series and VOD details, account info,
 * credential checks and programme guides from the panel line stored in StorageService. Each test
 * builds an Env: a temporary store, a ManualClock fixed at one moment, a started FakeProvider
 * whose line is saved into storage, and finally the service built over those. Tests then override
 * the provider's answer per action (body, status, delay, stalls, endless bodies, redirects). They
 * assert both the decoded results and what the provider saw: request counts, targets and peak
 * concurrency. Cache expiry is driven by advancing the manual clock instead of waiting.
 */
#include "support/closed_port.h"
#include "support/fake_provider.h"
#include "support/silent_port.h"
#include "support/temp_store.h"

#include "api/stream_addresses.h"
#include "api/xtream_service.h"
#include "log/console.h"
#include "platform/clock.h"
#include "storage/storage_service.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QThread>
#include <QNetworkReply>
#include <QTest>
#include <QThread>

#include <qcoro/qcorotask.h>
#include <qcoro/qcoronetworkreply.h>

using namespace std::chrono_literals;

namespace {
// Members are initialised in declaration order, so temp must come before storage, which is built
// over its storage. The service is created last, in the constructor body.
struct Env
{
    TempStore temp;
    StorageService storage{*temp.storage};
    ManualClock clock{QDateTime(QDate(2024, 6, 1), QTime(12, 0))};
    FakeProvider provider;
    XtreamService::Limits limits;
    std::unique_ptr<XtreamService> xtream;

    explicit Env(XtreamService::Limits l = {}) : limits(l)
    {
        // Unlike the tests that check start(), this ignores its result.
        provider.start();
        provider.storeLine(storage);
        // Built only after the fixture line is in storage, so its first request goes to this
        // provider.
        xtream = std::make_unique<XtreamService>(storage, clock, limits);
    }
};

// Sets every per-request time limit listed here to 400ms. Delays of 150ms fit inside it, while the
// 1500ms delays used below exceed it.
XtreamService::Limits shortLimits()
{
    XtreamService::Limits l;
    for (auto *limit : {&l.list, &l.seriesInfo, &l.vodInfo, &l.accountInfo, &l.validate, &l.shortEpg, &l.fullEpg})
        *limit = 400ms;
    return l;
}

// Builds one guide listing object with both timestamps as strings, ending 600 seconds after the
// start. For example, listing(1000) gives start "1000" and stop "1600". The title is inserted as
// given.
QByteArray listing(qint64 start, const char *title = "QQ==")
{
    return "{\"title\":\"" + QByteArray(title) + "\",\"start_timestamp\":\"" + QByteArray::number(start)
           + "\",\"stop_timestamp\":\"" + QByteArray::number(start + 600) + "\"}";
}
} // namespace

class TestXtreamService : public QObject
{
    Q_OBJECT
private slots:
    void listsFromTheFixture();
    void cacheLifetime();
    void cacheKeyedByServer();
    void wrongShapeIsCachedFailureIsNot_data();
    void wrongShapeIsCachedFailureIsNot();
    void receiveLimit_data();
    void receiveLimit();
    void endlessBodyStopsAtTheCap();
    void bigListFailingHalfWayLeavesTheOldOne();
    void bigBodyDecodedOffThread_data();
    void bigBodyDecodedOffThread();
    void connectionRefusedAndRedirect();
    void silentServerEndsAtTheConnectLimit();
    void jsonByContent_data();
    void jsonByContent();
    void queryEncodingAndOrder();
    void seriesDetail();
    void vodInfo();
    void accountAndValidation_data();
    void accountAndValidation();
    void validationWithoutLine();
    void shortEpgKeepsServerOrder();
    void fullEpgFallback_data();
    void fullEpgFallback();
    void fullEpgFromProvider();
    void guideQueue();
    void streamAddressesReachTheProvider();
};

void TestXtreamService::listsFromTheFixture()
{
    Env env;
    const auto channels = QCoro::waitFor(env.xtream->getLiveChannels());
    // The fixture serves four channels.
    QCOMPARE(channels.size(), 4);
    QCOMPARE(channels[0].stream_id, 101);
    QVERIFY(channels[0].tv_archive);   // number 1
    QVERIFY(channels[1].tv_archive);   // string "1"
    QVERIFY(!channels[2].tv_archive);  // "0"
    QVERIFY(!channels[3].tv_archive);  // missing
    QCOMPARE(channels[2].category_id, QStringLiteral("2"));

    const auto movies = QCoro::waitFor(env.xtream->getMovies());
    QCOMPARE(movies.size(), 4);
    QCOMPARE(movies[0].stream_id, 204); // added descending
    QCOMPARE(movies.last().stream_id, 203); // unparseable added: 0
    QCOMPARE(movies[1].container_extension, QStringLiteral("mkv"));

    const auto series = QCoro::waitFor(env.xtream->getSeries());
    QCOMPARE(series.size(), 2);
    QCOMPARE(series[0].series_id, 301);
    // isNew is judged against the manual clock, not real time.
    QVERIFY(!series[1].isNew(env.clock));

    QCOMPARE(QCoro::waitFor(env.xtream->getLiveCategories()).size(), 3);
    QCOMPARE(QCoro::waitFor(env.xtream->getVodCategories()).size(), 2);
    QCOMPARE(QCoro::waitFor(env.xtream->getSeriesCategories()).first().category_name, QStringLiteral("Drama"));
}

void TestXtreamService::cacheLifetime()
{
    Env env;
    QCOMPARE(QCoro::waitFor(env.xtream->getMovies()).size(), 4);
    QCOMPARE(env.provider.requestCount("get_vod_streams"), 1);
    // 29:59 after the first fetch, the cached list is still served without a request.
    env.clock.advanceMs((29 * 60 + 59) * 1000);
    QCOMPARE(QCoro::waitFor(env.xtream->getMovies()).size(), 4);
    QCOMPARE(env.provider.requestCount("get_vod_streams"), 1);
    // At exactly 30 minutes the entry has expired, so a second request is made.
    env.clock.advanceMs(1000); // 30:00
    QCOMPARE(QCoro::waitFor(env.xtream->getMovies()).size(), 4);
    QCOMPARE(env.provider.requestCount("get_vod_streams"), 2);
    // clearCache forces a fetch whatever the entry's age.
    env.xtream->clearCache();
    QCoro::waitFor(env.xtream->getMovies());
    QCOMPARE(env.provider.requestCount("get_vod_streams"), 3);
}

void TestXtreamService::cacheKeyedByServer()
{
    Env env;
    QCoro::waitFor(env.xtream->getSeries());
    FakeProvider other;
    QVERIFY(other.start());
    // Storing another provider's line changes the server, so the cached series are not reused and
    // the new provider gets its own request.
    other.storeLine(env.storage);
    // Two, because both fakes serve the same fixture.
    QCOMPARE(QCoro::waitFor(env.xtream->getSeries()).size(), 2);
    QCOMPARE(other.requestCount("get_series"), 1);
}

void TestXtreamService::wrongShapeIsCachedFailureIsNot_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("cached");
    // A 200 that parses but has another shape (an object, a mixed array, an empty body) is cached
    // as an empty list.
    QTest::newRow("error object") << QByteArray(R"({"user_info":{"auth":0}})") << 200 << true;
    QTest::newRow("item of another shape") << QByteArray(R"([{"stream_id":1},[]])") << 200 << true;
    QTest::newRow("nothing") << QByteArray() << 200 << true;
    // Status errors, truncated JSON and 4000-deep nesting count as failures, and the next call
    // asks again.
    QTest::newRow("status 500") << QByteArray("[]") << 500 << false;
    QTest::newRow("status 404") << QByteArray("[]") << 404 << false;
    QTest::newRow("truncated JSON") << QByteArray(R"([{"stream_id":1},{"stre)") << 200 << false;
    QTest::newRow("nested thousands deep") << (QByteArray(4000, '[') + QByteArray(4000, ']')) << 200 << false;
}

void TestXtreamService::wrongShapeIsCachedFailureIsNot()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(bool, cached);
    Env env;
    FakeProvider::Override o;
    o.body = body;
    o.status = status;
    env.provider.setOverride("get_live_streams", o);
    // In every row the first call yields nothing.
    QVERIFY(QCoro::waitFor(env.xtream->getLiveChannels()).isEmpty());
    env.provider.clearOverrides();
    const auto second = QCoro::waitFor(env.xtream->getLiveChannels());
    QCOMPARE(second.isEmpty(), cached);
    // A single request shows that the empty result came from the cache.
    QCOMPARE(env.provider.requestCount("get_live_streams"), cached ? 1 : 2);
}

void TestXtreamService::receiveLimit_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("stallAfter");
    QTest::addColumn<int>("stallMs");
    QTest::addColumn<bool>("succeeds");
    // Under the 400ms limits a 150ms wait before the first byte passes, but a 1500ms one fails.
    QTest::newRow("slow start within the limit") << 150 << -1 << -1 << true;
    QTest::newRow("no first byte within the limit") << 1500 << -1 << -1 << false;
    // A 150ms pause after 20 bytes passes, so the limit is exceeded only by a gap this long or
    // longer. A stall with stallMs -1 does not end on its own.
    QTest::newRow("short pause mid-body") << 0 << 20 << 150 << true;
    QTest::newRow("stall mid-body") << 0 << 20 << -1 << false;
}

void TestXtreamService::receiveLimit()
{
    QFETCH(int, delayMs);
    QFETCH(int, stallAfter);
    QFETCH(int, stallMs);
    QFETCH(bool, succeeds);
    Env env(shortLimits());
    FakeProvider::Override o;
    o.delayMs = delayMs;
    o.stallAfterBytes = stallAfter;
    o.stallMs = stallMs;
    env.provider.setOverride("get_live_categories", o);
    QCOMPARE(QCoro::waitFor(env.xtream->getLiveCategories()).size(), succeeds ? 3 : 0);
    if (!succeeds) {
        // Nothing was cached: the next call asks again and gets the list.
        env.provider.clearOverrides();
        QCOMPARE(QCoro::waitFor(env.xtream->getLiveCategories()).size(), 3);
    }
    env.provider.stop(); // ends a stall still being served
}

void TestXtreamService::endlessBodyStopsAtTheCap()
{
    XtreamService::Limits limits;
    // Caps the body at 2 MiB, so the endless answer is cut there and the call fails empty.
    limits.maxBodyBytes = 2 * 1024 * 1024;
    Env env(limits);
    FakeProvider::Override o;
    o.endless = true;
    env.provider.setOverride("get_vod_streams", o);
    QVERIFY(QCoro::waitFor(env.xtream->getMovies()).isEmpty());
    env.provider.clearOverrides();
    QCOMPARE(QCoro::waitFor(env.xtream->getMovies()).size(), 4); // the failure was not cached
    env.provider.stop();
}

void TestXtreamService::bigBodyDecodedOffThread_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("offThread");
    // Rows straddle the 51200-byte threshold that the test expects to move decoding onto a worker:
    // 3 items stay below it and 3000 go above.
    QTest::newRow("small body, in place") << 3 << false;
    QTest::newRow("big body, on a worker") << 3000 << true;
    QTest::newRow("body past a megabyte, a window at a time from its pieces") << 30000 << true;
}

// A big list that breaks two thirds in, past its first windows: the answer is a failure (empty and
// not cached), and the list fetched before is untouched where it is held.
void TestXtreamService::bigListFailingHalfWayLeavesTheOldOne()
{
    Env env;
    QByteArray body = "[";
    // 30000 items make a body over 2 MiB, which the next check confirms.
    for (int i = 0; i < 30000; ++i)
        body += (i ? "," : "") + QByteArray(R"({"stream_id":")") + QByteArray::number(i) + R"(","name":"Filme )" + QByteArray::number(i)
                + R"(","added":)" + QByteArray::number(i) + R"(,"category_id":"1","container_extension":"mp4"})";
    body += "]";
    QVERIFY(body.size() > 2 * 1024 * 1024);
    FakeProvider::Override o;
    o.body = body;
    env.provider.setOverride("get_vod_streams", o);
    const QList<VodStream> held = QCoro::waitFor(env.xtream->getMovies());
    QCOMPARE(held.size(), 30000);

    // Moves past the 30-minute lifetime so the next call fetches again.
    env.clock.advanceMs(30 * 60 * 1000);
    // Brackets and quotes still pair up, so the list is cut into windows; one of the last fails.
    o.body = QByteArray(body).replace(R"("name":"Filme 20000")", R"("name":Filme_20000)");
    env.provider.setOverride("get_vod_streams", o);
    // The broken list yields nothing and is not cached.
    QVERIFY(QCoro::waitFor(env.xtream->getMovies()).isEmpty());
    QCOMPARE(env.provider.requestCount("get_vod_streams"), 2);
    // The caller's copy from the first fetch keeps its size and its added-descending order.
    QCOMPARE(held.size(), 30000);
    QCOMPARE(held.first().name, QStringLiteral("Filme 29999"));
    QCOMPARE(held.last().name, QStringLiteral("Filme 0"));

    // With the good body back, a third request succeeds, because the failure left nothing cached.
    o.body = body;
    env.provider.setOverride("get_vod_streams", o);
    QCOMPARE(QCoro::waitFor(env.xtream->getMovies()).size(), 30000);
    QCOMPARE(env.provider.requestCount("get_vod_streams"), 3);
}

void TestXtreamService::bigBodyDecodedOffThread()
{
    QFETCH(int, count);
    QFETCH(bool, offThread);
    Env env;
    QByteArray body = "[";
    for (int i = 0; i < count; ++i)
        body += (i ? "," : "") + QByteArray(R"({"stream_id":")") + QByteArray::number(i) + R"(","name":"Filme )" + QByteArray::number(i)
                + R"(","added":)" + QByteArray::number(i) + R"(,"category_id":"1","container_extension":"mp4"})";
    body += "]";
    QCOMPARE(body.size() >= 51200, offThread);
    FakeProvider::Override o;
    o.body = body;
    env.provider.setOverride("get_vod_streams", o);
    const auto movies = QCoro::waitFor(env.xtream->getMovies());
    QCOMPARE(movies.size(), count);
    // The first movie is the last written, because movies are ordered by added descending and
    // added equals the index.
    QCOMPARE(movies.first().stream_id, count - 1);
    QCOMPARE(movies.first().name, QStringLiteral("Filme %1").arg(count - 1));
    // The service records the thread that decoded the last body, and it must be set.
    QVERIFY(env.xtream->lastDecodeThread());
    QCOMPARE(env.xtream->lastDecodeThread() != QThread::currentThread(), offThread);
}

void TestXtreamService::connectionRefusedAndRedirect()
{
    Env env;
    // The line points at a closed port, so each call fails in its own way: an empty list,
    // networkError, no account, an empty detail.
    env.storage.saveCredentials(closedLocalAddress(), FakeProvider::kUsername, FakeProvider::kPassword);
    QVERIFY(QCoro::waitFor(env.xtream->getLiveChannels()).isEmpty());
    QCOMPARE(QCoro::waitFor(env.xtream->validateCredentials()), CredentialsCheck::networkError);
    QVERIFY(!QCoro::waitFor(env.xtream->getAccountInfo()));
    QVERIFY(QCoro::waitFor(env.xtream->getSeriesDetail(301)).isEmpty());

    // A redirect to the same server is followed.
    env.provider.storeLine(env.storage);
    FakeProvider::Override redirect;
    redirect.status = 302;
    redirect.body = QByteArray();
    // The redirect keeps the server and changes the action, so the live request ends up reading
    // the categories body.
    redirect.location = (env.provider.baseUrl() + "/player_api.php?username=tester&password=s3cret&action=get_live_categories").toUtf8();
    env.provider.setOverride("get_live_streams", redirect);
    QCOMPARE(QCoro::waitFor(env.xtream->getLiveChannels()).size(), 3); // the three categories' objects
    // The redirected target was really requested, exactly once.
    QCOMPARE(env.provider.requestCount("get_live_categories"), 1);
}

// A server that drops packets: the request ends at the connect limit, long before the receive limits
// (which only start once it is sent) or the system's own two minutes.
void TestXtreamService::silentServerEndsAtTheConnectLimit()
{
    SilentLocalServer silent;
    QVERIFY(silent.ready());
    XtreamService::Limits limits;
    limits.connect = 300ms;
    Env env(limits);
    env.storage.saveCredentials(silent.address(), FakeProvider::kUsername, FakeProvider::kPassword);
    QObject context;
    std::optional<CredentialsCheck> check;
    std::optional<qsizetype> channels;
    // QCoro::connect runs both requests at once rather than one after the other, so both must end
    // within the 30s window. context owns the two connections.
    QCoro::connect(env.xtream->validateCredentials(), &context, [&](CredentialsCheck c) { check = c; });
    QCoro::connect(env.xtream->getLiveChannels(), &context, [&](const QList<LiveChannel> &l) { channels = l.size(); });
    QTRY_VERIFY_WITH_TIMEOUT(check && channels, 30000);
    QCOMPARE(*check, CredentialsCheck::networkError);
    QCOMPARE(*channels, 0);
}

void TestXtreamService::jsonByContent_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("page"); // replaces every answer; empty: the catalogue's JSON
    // JSON sent as text/html, text/plain or a +json vendor type must all be read.
    QTest::newRow("JSON as text/html") << QByteArray("text/html; charset=UTF-8") << QByteArray();
    QTest::newRow("JSON as text/plain") << QByteArray("text/plain") << QByteArray();
    QTest::newRow("a vendor +json type") << QByteArray("application/vnd.xtream+json") << QByteArray();
    QTest::newRow("an HTML page") << QByteArray("text/html")
                                  << QByteArray("\n <html><body>Linha s3cret bloqueada; tente mais tarde, por favor. Obrigado pela sua paciencia!</body></html>");
    // HTML declared as JSON still fails, but it is not expected to produce the "is not JSON"
    // lines.
    QTest::newRow("an HTML page declared as JSON") << QByteArray("application/json") << QByteArray("<html>502</html>");
}

// Panels send JSON as "text/html" or "text/plain": a body that starts like JSON is read as JSON
// whatever its declared type. A page that is not JSON stays a wrong shape and is logged without
// the password.
void TestXtreamService::jsonByContent()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, page);
    Env env;
    QStringList lines;
    ConsoleTap tap([&](const QString &line) { lines << line; });
    FakeProvider::Override o;
    o.contentType = contentType;
    if (!page.isEmpty())
        o.body = page;
    // The empty key covers the request without an action, which both validateCredentials and
    // getAccountInfo make. The six calls below therefore hit these five overrides.
    for (const char *action : {"get_live_streams", "", "get_series_info", "get_vod_info", "get_short_epg"})
        env.provider.setOverride(QString::fromLatin1(action), o);
    const bool json = page.isEmpty();
    QCOMPARE(QCoro::waitFor(env.xtream->getLiveChannels()).size(), json ? 4 : 0);
    QCOMPARE(QCoro::waitFor(env.xtream->validateCredentials()), json ? CredentialsCheck::ok : CredentialsCheck::networkError);
    QCOMPARE(QCoro::waitFor(env.xtream->getAccountInfo()).has_value(), json);
    QCOMPARE(QCoro::waitFor(env.xtream->getSeriesDetail(301)).seasonKeys().size(), json ? 3 : 0);
    QCOMPARE(QCoro::waitFor(env.xtream->getVodInfo(201)).has_value(), json);
    QCOMPARE(QCoro::waitFor(env.xtream->getShortEpg(101)).isEmpty(), !json);
    const QStringList notJson = lines.filter(QStringLiteral("is not JSON"));
    if (json || !page.startsWith('\n')) {
        QVERIFY2(notJson.isEmpty(), qPrintable(notJson.join('\n')));
        return;
    }
    // One line per answer: its status and first 80 bytes, never the password or the address.
    QCOMPARE(notJson.size(), 6);
    for (const QString &line : notJson) {
        // The logged excerpt shows the password replaced by *** and stops before the page's last
        // words.
        QVERIFY2(line.contains(QStringLiteral("(status 200):   <html><body>Linha *** bloqueada")), qPrintable(line));
        QVERIFY2(!line.contains(QStringLiteral("paciencia")) && !line.contains(QStringLiteral("s3cret"))
                     && !line.contains(QStringLiteral("player_api")),
                 qPrintable(line));
    }
}

void TestXtreamService::queryEncodingAndOrder()
{
    Env env;
    // The password mixes query delimiters, a space, a non-ASCII letter, a slash and a percent
    // sign.
    const QString password = QStringLiteral("a+b&c=d é/?#%");
    env.provider.setCredentials(QStringLiteral("user one"), password);
    env.storage.saveCredentials(env.provider.baseUrl(), QStringLiteral("user one"), password);
    QCOMPARE(QCoro::waitFor(env.xtream->validateCredentials()), CredentialsCheck::ok);
    QCOMPARE(QCoro::waitFor(env.xtream->getSeriesDetail(301)).seasonKeys().size(), 3);
    const QByteArray target = env.provider.lastTarget("get_series_info");
    // Each reserved character is percent-encoded, a space as %20 and é as its UTF-8 bytes. The
    // parameters go in the order username, password, action, series_id.
    QVERIFY2(target.startsWith("/player_api.php?username=user%20one&password=a%2Bb%26c%3Dd%20%C3%A9%2F%3F%23%25&action=get_series_info&series_id=301"),
             target.constData());
}

void TestXtreamService::seriesDetail()
{
    Env env;
    const SeriesDetail detail = QCoro::waitFor(env.xtream->getSeriesDetail(301));
    // Season keys are ordered numerically, so "10" comes after "2".
    QCOMPARE(detail.seasonKeys(), (QStringList{"1", "2", "10"}));
    QCOMPARE(detail.episodesOf("1").size(), 3);
    QCOMPARE(detail.episodesOf("10").first().season, QStringLiteral("10"));
    QCOMPARE(detail.info.genre, QStringLiteral("Drama"));
    QCOMPARE(detail.episodesOf("1").first().info.codec_name, QStringLiteral("h264"));
    // Unknown id: the provider answers "info": [] -> empty.
    QVERIFY(QCoro::waitFor(env.xtream->getSeriesDetail(999)).isEmpty());
    FakeProvider::Override o;
    // An empty "info" array with episodes present still keeps the episodes.
    o.body = R"({"info":[],"episodes":{"1":[{"id":"1"}]}})";
    env.provider.setOverride("get_series_info", o);
    QCOMPARE(QCoro::waitFor(env.xtream->getSeriesDetail(301)).seasonKeys(), QStringList{"1"}); // episodes kept
}

void TestXtreamService::vodInfo()
{
    Env env;
    // Looks up a movie that exists in the fixture.
    const auto info = QCoro::waitFor(env.xtream->getVodInfo(201));
    QVERIFY(info);
    QCOMPARE(info->director, QStringLiteral("Rita Lopes"));
    QCOMPARE(info->codec_name, QStringLiteral("h264"));
    QVERIFY(!QCoro::waitFor(env.xtream->getVodInfo(999))); // "info": [] -> null
}

void TestXtreamService::accountAndValidation_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("check");
    QTest::addColumn<bool>("hasAccount");
    QTest::addColumn<QString>("timezone");
    const QString none;
    QTest::newRow("active") << QByteArray(R"({"user_info":{"auth":1,"status":"Active","exp_date":null}})") << int(CredentialsCheck::ok) << true << none;
    // auth true with status Active passes here, unlike in DesktopPortal's login.
    QTest::newRow("auth true, Active") << QByteArray(R"({"user_info":{"auth":true,"status":"Active","exp_date":""}})") << int(CredentialsCheck::ok) << true << none;
    // A rejection or a Disabled status gives invalid, but the account info is still returned.
    QTest::newRow("rejected") << QByteArray(R"({"user_info":{"auth":0}})") << int(CredentialsCheck::invalid) << true << none;
    QTest::newRow("disabled") << QByteArray(R"({"user_info":{"auth":1,"status":"Disabled"}})") << int(CredentialsCheck::invalid) << true << none;
    // A user_info that is not an object gives networkError and no account.
    QTest::newRow("user_info array") << QByteArray(R"({"user_info":[]})") << int(CredentialsCheck::networkError) << false << none;
    QTest::newRow("user_info null") << QByteArray(R"({"user_info":null})") << int(CredentialsCheck::networkError) << false << none;
    QTest::newRow("array body") << QByteArray("[]") << int(CredentialsCheck::networkError) << false << none;
    // The timezone is read from server_info whether it comes before or after user_info. A null
    // zone or a non-object server_info leaves it empty.
    QTest::newRow("server zone before user_info")
        << QByteArray(R"({"server_info":{"url":"x","timezone":"Asia/Tokyo","port":80},"user_info":{"auth":1,"status":"Active"}})")
        << int(CredentialsCheck::ok) << true << QStringLiteral("Asia/Tokyo");
    QTest::newRow("server zone after user_info")
        << QByteArray(R"({"user_info":{"auth":1,"status":"Active"},"server_info":{"timezone":"America/Sao_Paulo"}})")
        << int(CredentialsCheck::ok) << true << QStringLiteral("America/Sao_Paulo");
    QTest::newRow("server_info without zone")
        << QByteArray(R"({"user_info":{"auth":1,"status":"Active"},"server_info":{"url":"x","timezone":null}})")
        << int(CredentialsCheck::ok) << true << none;
    QTest::newRow("server_info not an object")
        << QByteArray(R"({"user_info":{"auth":1,"status":"Active"},"server_info":[]})") << int(CredentialsCheck::ok)
        << true << none;
}

void TestXtreamService::accountAndValidation()
{
    QFETCH(QByteArray, body);
    Env env;
    FakeProvider::Override o;
    o.body = body;
    env.provider.setOverride("", o);
    QTEST(int(QCoro::waitFor(env.xtream->validateCredentials())), "check");
    const auto account = QCoro::waitFor(env.xtream->getAccountInfo());
    QTEST(account.has_value(), "hasAccount");
    if (account)
        QTEST(account->timezone, "timezone");
    // Without an expiry date, every expiry helper reports none or false.
    if (account && !account->exp_date) {
        QVERIFY(!account->daysUntilExpiry(env.clock));
        QVERIFY(!account->isExpired(env.clock));
        QVERIFY(!account->isExpiringSoon(env.clock));
    }
}

void TestXtreamService::validationWithoutLine()
{
    Env env;
    // An empty password is rejected as invalid without any request being sent.
    env.storage.saveCredentials(env.provider.baseUrl(), QStringLiteral("tester"), QString());
    QCOMPARE(QCoro::waitFor(env.xtream->validateCredentials()), CredentialsCheck::invalid);
    QCOMPARE(env.provider.requestCount(""), 0);
    // An empty server gives no account, again without a request.
    env.storage.saveCredentials(QString(), QStringLiteral("tester"), QStringLiteral("x"));
    QVERIFY(!QCoro::waitFor(env.xtream->getAccountInfo()));
    QCOMPARE(env.provider.requestCount(""), 0);
    // The fixture line: real account answer with an expiry 30 days ahead.
    env.provider.storeLine(env.storage);
    const auto account = QCoro::waitFor(env.xtream->getAccountInfo());
    QVERIFY(account);
    QVERIFY(account->isAuthenticated());
    QCOMPARE(account->max_connections, 2);
    QCOMPARE(account->timezone, QStringLiteral("Europe/Lisbon"));
    QCOMPARE(*account->daysUntilExpiry(QDateTime::currentDateTime()), 29); // 30 days minus the seconds elapsed
}

void TestXtreamService::shortEpgKeepsServerOrder()
{
    Env env;
    FakeProvider::Override o;
    // Listings are served newest first, and the short guide keeps that order instead of sorting.
    o.body = "{\"epg_listings\":[" + listing(2000) + "," + listing(1000) + "]}";
    env.provider.setOverride("get_short_epg", o);
    const auto entries = QCoro::waitFor(env.xtream->getShortEpg(101));
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].start.toSecsSinceEpoch(), 2000);
    // The short guide asks for limit=2.
    QVERIFY(env.provider.lastTarget("get_short_epg").endsWith("&action=get_short_epg&stream_id=101&limit=2"));
    // A listing of another shape costs that listing alone.
    o.body = "{\"epg_listings\":[" + listing(2000) + ",7]}";
    env.provider.setOverride("get_short_epg", o);
    QCOMPARE(QCoro::waitFor(env.xtream->getShortEpg(101)).size(), 1);
}

void TestXtreamService::fullEpgFallback_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<int>("firstStatus");
    QTest::addColumn<int>("firstDelay");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<int>("secondRequests");
    QTest::addColumn<QList<qint64>>("starts");
    const QByteArray three = "{\"epg_listings\":[" + listing(3000) + "," + listing(1000) + "," + listing(2000) + "]}";
    // The full guide first asks get_simple_data_table and sorts what it gets by start.
    QTest::newRow("listings: sorted, no fallback") << three << 200 << 0 << QByteArray("{}") << 0 << QList<qint64>{1000, 2000, 3000};
    // get_epg_info is asked only when the first answer succeeds but has empty or missing listings,
    // or is an empty bare array.
    QTest::newRow("empty listings: fallback") << QByteArray(R"({"epg_listings":[]})") << 200 << 0 << three << 1 << QList<qint64>{1000, 2000, 3000};
    QTest::newRow("no listings key: fallback") << QByteArray(R"({"x":1})") << 200 << 0 << QByteArray(R"({"epg_listings":[]})") << 1 << QList<qint64>{};
    // A failed or timed-out first request gets no fallback and yields nothing.
    QTest::newRow("first fails: no fallback") << QByteArray(R"({"epg_listings":[]})") << 500 << 0 << three << 0 << QList<qint64>{};
    QTest::newRow("first times out: no fallback") << QByteArray(R"({"epg_listings":[]})") << 200 << 1500 << three << 0 << QList<qint64>{};
    QTest::newRow("first a bare array: sorted, no fallback") << "[" + listing(3000) + "," + listing(1000) + "]" << 200 << 0 << three << 0 << QList<qint64>{1000, 3000};
    QTest::newRow("first an empty bare array: fallback") << QByteArray("[]") << 200 << 0 << three << 1 << QList<qint64>{1000, 2000, 3000};
    // A scalar body yields nothing and gets no fallback either.
    QTest::newRow("first a scalar: nothing") << QByteArray("42") << 200 << 0 << three << 0 << QList<qint64>{};
}

void TestXtreamService::fullEpgFallback()
{
    QFETCH(QByteArray, first);
    QFETCH(int, firstStatus);
    QFETCH(int, firstDelay);
    QFETCH(QByteArray, second);
    QFETCH(QList<qint64>, starts);
    Env env(shortLimits());
    FakeProvider::Override a;
    a.body = first;
    a.status = firstStatus;
    a.delayMs = firstDelay;
    env.provider.setOverride("get_simple_data_table", a);
    FakeProvider::Override b;
    b.body = second;
    env.provider.setOverride("get_epg_info", b);
    const auto entries = QCoro::waitFor(env.xtream->getFullEpg(101));
    QList<qint64> got;
    for (const auto &e : entries)
        got << e.start.toSecsSinceEpoch();
    QCOMPARE(got, starts);
    QTEST(env.provider.requestCount("get_epg_info"), "secondRequests");
    if (env.provider.requestCount("get_epg_info"))
        QVERIFY(env.provider.lastTarget("get_epg_info").endsWith("&stream_id=101&limit=300"));
}

void TestXtreamService::fullEpgFromProvider()
{
    Env env;
    const auto entries = QCoro::waitFor(env.xtream->getFullEpg(101)); // archive channel: 7 days
    // Seven days of guide give more than one entry per hour.
    QVERIFY(entries.size() > 7 * 24);
    QVERIFY(std::is_sorted(entries.begin(), entries.end(), [](const EpgEntry &x, const EpgEntry &y) { return x.start < y.start; }));
    const QDateTime now = QDateTime::currentDateTime();
    // The fixture's guide follows real time, so exactly one entry is current at the real clock,
    // not the manual one.
    QCOMPARE(std::count_if(entries.begin(), entries.end(), [&](const EpgEntry &e) { return e.isCurrent(now); }), 1);
    QVERIFY(!entries.first().title.isEmpty());
    QVERIFY(!entries.first().title.endsWith(QLatin1Char('='))); // Base64 decoded
}

// Ten guide requests at once, real HTTP to a slow panel: at most four reach it at a time, those
// whose rows went away before their turn never reach it, and the burst is logged once.
void TestXtreamService::guideQueue()
{
    Env env;
    QStringList lines;
    ConsoleTap tap([&](const QString &line) { lines << line; });
    FakeProvider::Override slow;
    slow.delayMs = 1500;
    env.provider.setOverride("get_short_epg", slow);
    QObject context;
    std::vector<std::unique_ptr<QObject>> rows;
    QList<int> sizes(10, -1);
    int done = 0;
    for (int i = 0; i < 10; ++i) {
        rows.push_back(std::make_unique<QObject>());
        // Each request is tied to its row object, whose destruction marks it as no longer wanted.
        QCoro::connect(env.xtream->getShortEpg(101, rows.back().get()), &context, [&sizes, &done, i](const QList<EpgEntry> &l) {
            sizes[i] = int(l.size());
            ++done;
        });
    }
    // The last four rows scroll away while they wait.
    for (int i = 6; i < 10; ++i)
        rows[i].reset();
    QTRY_COMPARE_WITH_TIMEOUT(done, 10, 30000);
    // Peak concurrency at the panel equals the service's limit.
    QCOMPARE(env.provider.maxInFlight("get_short_epg"), XtreamService::kGuideInFlight);
    QCOMPARE(env.provider.requestCount("get_short_epg"), 6);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(sizes[i] > 0, i < 6);
    const QStringList burst = lines.filter(QStringLiteral("[GUIDE]"));
    // Of the 10 requests, 4 took a slot at once and 6 waited. 4 of those waiting were dropped, and
    // the burst produces a single summary line.
    QCOMPARE(burst, QStringList{QStringLiteral("[GUIDE] 6 guide requests waited for a turn (at most 4 at a time), 4 dropped as no longer wanted")});
}

void TestXtreamService::streamAddressesReachTheProvider()
{
    Env env;
    // A password with URL-reserved and non-ASCII characters, so the built addresses must encode it
    // for the panel to accept them.
    const QString password = QStringLiteral("p/w?#% é");
    env.provider.setCredentials(QStringLiteral("tester"), password);
    env.storage.saveCredentials(env.provider.baseUrl(), QStringLiteral("tester"), password);
    const XtreamCredentials line = env.xtream->credentials();
    QNetworkAccessManager network;
    VodStream movie;
    movie.stream_id = 202;
    movie.container_extension = QStringLiteral("avi");
    for (const QString &address : {StreamAddress::movie(line, movie),
                                   StreamAddress::catchup(line, 101, QDateTime::currentDateTime().addSecs(-3600), QDateTime::currentDateTime())}) {
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(address))));
        QCoro::waitFor(qCoro(reply.get()).waitForFinished());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QVERIFY(reply->readAll().size() > 10000);
    }
    // Live: an endless stream; read a little and leave.
    std::unique_ptr<QNetworkReply> live(network.get(QNetworkRequest(QUrl(StreamAddress::live(line, 101)))));
    // The live stream never ends, so the test waits only until some data has arrived.
    QTRY_VERIFY_WITH_TIMEOUT(live->bytesAvailable() > 188 * 10, 5000);
    QCOMPARE(live->readAll().at(0), char(0x47)); // TS sync byte
    // Aborted because the live body would otherwise keep arriving.
    live->abort();
    env.provider.stop();
}

QTEST_GUILESS_MAIN(TestXtreamService)
#include "test_xtream_service.moc"
