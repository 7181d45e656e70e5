/*
 * Tests DesktopPortal, a client that asks two portal addresses (discovery and config) for server
 * candidates and checks a login against a provider's player_api.php. Each data-driven slot pairs a
 * _data function that adds rows with a body that fetches them. A FakeProvider local HTTP server
 * gives overridden bodies, statuses and content types per path, and records targets, headers and
 * request counts that the bodies then assert. QCoro::waitFor runs each coroutine to completion on
 * the test thread. The portal environment variables are set in one test and unset after its checks
 * pass, so later clients see the defaults.
 */
#include "support/closed_port.h"
#include "support/fake_provider.h"

#include "api/desktop_portal.h"

#include <QTest>

#include <qcoro/qcorotask.h>

using namespace std::chrono_literals;

class TestDesktopPortal : public QObject
{
    Q_OBJECT
private slots:
    void trimSlash_data();
    void trimSlash();
    void json_data();
    void json();
    void candidates_data();
    void candidates();
    void addressesFromEnvironment();
    void login_data();
    void login();
    void loginTimeoutAndRefusal();
};

void TestDesktopPortal::trimSlash_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Whitespace and any number of trailing slashes are trimmed. A text made only of slashes
    // becomes empty.
    QTest::newRow("plain") << "http://a:80" << "http://a:80";
    QTest::newRow("one slash") << "http://a/" << "http://a";
    QTest::newRow("two slashes and spaces") << "  http://a//  " << "http://a";
    QTest::newRow("only slashes") << "///" << "";
}

void TestDesktopPortal::trimSlash()
{
    QFETCH(QString, text);
    QTEST(DesktopPortal::_trimSlash(text), "expected");
}

void TestDesktopPortal::json_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("object");
    // Only a JSON object yields a value. Arrays, empty bodies and HTML all give none.
    QTest::newRow("object") << QByteArray(R"({"server":"x"})") << true;
    QTest::newRow("array") << QByteArray("[]") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("html") << QByteArray("<html></html>") << false;
}

void TestDesktopPortal::json()
{
    QFETCH(QByteArray, body);
    QTEST(DesktopPortal::_json(body).has_value(), "object");
}

void TestDesktopPortal::candidates_data()
{
    QTest::addColumn<QByteArray>("discovery");
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<int>("configStatus");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("both the same: one") << QByteArray(R"({"server":"http://s1"})") << QByteArray(R"({"server":"http://s1/"})") << 200
                                        << QStringList{"http://s1"};
    QTest::newRow("two, discovery first") << QByteArray(R"({"server":"http://s1//"})") << QByteArray(R"({"server":" http://s2 "})") << 200
                                          << QStringList{"http://s1", "http://s2"};
    // A "server" that is not a string is skipped rather than converted.
    QTest::newRow("non-text server ignored") << QByteArray(R"({"server":5})") << QByteArray(R"({"server":"http://s2"})") << 200
                                             << QStringList{"http://s2"};
    // A 404 whose body is still a JSON object contributes its server. The empty discovery server
    // adds nothing.
    QTest::newRow("404 with JSON still read") << QByteArray(R"({"server":""})") << QByteArray(R"({"server":"http://s2"})") << 404
                                              << QStringList{"http://s2"};
    // A 500 discards the config body even though it holds a valid object.
    QTest::newRow("500 is a failure") << QByteArray(R"({"server":"http://s1"})") << QByteArray(R"({"server":"http://s2"})") << 500
                                      << QStringList{"http://s1"};
    // Neither body is an object, so the list is empty rather than a failure.
    QTest::newRow("nothing") << QByteArray("oops") << QByteArray("[]") << 200 << QStringList{};
}

void TestDesktopPortal::candidates()
{
    QFETCH(QByteArray, discovery);
    QFETCH(QByteArray, config);
    QFETCH(int, configStatus);
    FakeProvider portal;
    QVERIFY(portal.start());
    FakeProvider::Override d;
    d.body = discovery;
    d.contentType = "text/plain"; // understood whatever the declared type
    portal.setOverride("/api/server", d);
    FakeProvider::Override c;
    c.body = config;
    c.status = configStatus;
    portal.setOverride("/api/config", c);
    // Both addresses point at the same fake, which routes by path.
    DesktopPortal client(DesktopPortal::Addresses{portal.baseUrl(), portal.baseUrl()});
    QTEST(QCoro::waitFor(client.serverCandidates()), "expected");
    // The discovery request must carry the app=android query.
    QVERIFY(portal.lastTarget("/api/server").endsWith("/api/server?app=android"));
    // The header is looked up with two casings. Both requests must send the same fixed User-Agent.
    QCOMPARE(portal.lastHeader("/api/server", "user-agent"), QByteArray("VelkaranPlayer/7"));
    QCOMPARE(portal.lastHeader("/api/config", "User-Agent"), QByteArray("VelkaranPlayer/7"));
    // Config is asked exactly once per call, with no retry even for a 404 or a 500.
    QCOMPARE(portal.requestCount("/api/config"), 1);
}

void TestDesktopPortal::addressesFromEnvironment()
{
    FakeProvider provider;
    QVERIFY(provider.start());
    // The trailing slash checks that an address from the environment is trimmed, because the next
    // comparison expects the bare baseUrl.
    qputenv("VELKARAN_DISCOVERY_PORTAL", (provider.baseUrl() + "/").toUtf8());
    // The config portal points at a closed local port, so its request is refused.
    qputenv("VELKARAN_CONFIG_PORTAL", closedLocalAddress().toUtf8());
    DesktopPortal client;
    QCOMPARE(client.addresses().discovery, provider.baseUrl());
    // The default portal answers with the provider itself; the refused one is ignored.
    QCOMPARE(QCoro::waitFor(client.serverCandidates()), QStringList{provider.baseUrl()});
    // Unset so that clients built by later tests fall back to the default addresses. This is
    // skipped if a check above fails.
    qunsetenv("VELKARAN_DISCOVERY_PORTAL");
    qunsetenv("VELKARAN_CONFIG_PORTAL");
}

void TestDesktopPortal::login_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("expected"); // 1 true, 0 false, -1 none
    // A numeric 1 or a string "1" both mean accepted.
    QTest::newRow("auth 1") << QByteArray(R"({"user_info":{"auth":1}})") << 200 << 1;
    QTest::newRow("auth \"1\"") << QByteArray(R"({"user_info":{"auth":"1"}})") << 200 << 1;
    // In this client JSON true is not taken as accepted.
    QTest::newRow("auth true is a rejection") << QByteArray(R"({"user_info":{"auth":true}})") << 200 << 0;
    QTest::newRow("auth 0") << QByteArray(R"({"user_info":{"auth":0}})") << 200 << 0;
    // A 401 that still carries a user_info object is read like a 200.
    QTest::newRow("object under 401") << QByteArray(R"({"user_info":{"auth":1}})") << 401 << 1;
    // A 401 or a 403 without an object is a rejection (false). A 404 without an object, a 200
    // without user_info, and any 500 give no answer (nullopt).
    QTest::newRow("401 without object") << QByteArray("Unauthorized") << 401 << 0;
    QTest::newRow("403 without object") << QByteArray("") << 403 << 0;
    QTest::newRow("404 without object") << QByteArray("Not Found") << 404 << -1;
    QTest::newRow("200 without user_info") << QByteArray(R"({"x":1})") << 200 << -1;
    QTest::newRow("500") << QByteArray(R"({"user_info":{"auth":1}})") << 500 << -1;
}

void TestDesktopPortal::login()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(int, expected);
    FakeProvider provider;
    QVERIFY(provider.start());
    FakeProvider::Override o;
    o.body = body;
    o.status = status;
    // An HTML content type shows that the body is parsed whatever type is declared.
    o.contentType = "text/html";
    // The empty key matches the request that has no action parameter, which is the login request.
    provider.setOverride("", o);
    DesktopPortal client(DesktopPortal::Addresses{provider.baseUrl(), provider.baseUrl()});
    const std::optional<bool> result = QCoro::waitFor(client.xtreamLogin(provider.baseUrl(), QStringLiteral("u"), QStringLiteral("p+w")));
    // Maps the optional result onto the column's 1/0/-1 scheme.
    QCOMPARE(result ? int(*result) : -1, expected);
    // '+' must be sent as %2B, because a bare '+' in a query can be read as a space.
    QVERIFY(provider.lastTarget("").endsWith("/player_api.php?username=u&password=p%2Bw"));
}

void TestDesktopPortal::loginTimeoutAndRefusal()
{
    FakeProvider provider;
    QVERIFY(provider.start());
    DesktopPortal::Limits limits;
    // Any answer slower than 300ms to arrive counts as no answer.
    limits.receive = 300ms;
    DesktopPortal client(DesktopPortal::Addresses{provider.baseUrl(), provider.baseUrl()}, limits);
    // The fixture's own credentials answer promptly, so the tight limit alone does not fail a
    // login.
    QCOMPARE(QCoro::waitFor(client.xtreamLogin(provider.baseUrl(), provider.username(), provider.password())),
             std::optional<bool>(true));
    FakeProvider::Override slow;
    // A 1500ms delay is well past the 300ms limit.
    slow.delayMs = 1500;
    provider.setOverride("", slow);
    QCOMPARE(QCoro::waitFor(client.xtreamLogin(provider.baseUrl(), provider.username(), provider.password())), std::nullopt);
    // A refused connection also gives nullopt, not false.
    QCOMPARE(QCoro::waitFor(client.xtreamLogin(closedLocalAddress(), QStringLiteral("u"), QStringLiteral("p"))), std::nullopt);
}

QTEST_GUILESS_MAIN(TestDesktopPortal)
#include "test_desktop_portal.moc"
