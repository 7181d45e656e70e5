/*
 * Unit tests for LatencyService and its grading helpers. The pure functions averageOfSamples,
 * latencyGradeFor and latencyGradeLabel are checked through data-driven rows. The measurement
 * tests start loopback fake providers with probe(), pass their base URLs to a LatencyService as an
 * ordered list of labelled endpoints, and block on measureLatency with QCoro::waitFor. Request
 * counts from hits() show which endpoint was sampled and how often. defaultEndpoints is read once
 * with an environment override set and once after it is removed.
 */
#include "support/closed_port.h"
#include "support/fake_provider.h"

#include "maintenance/latency_service.h"

#include <QCoroTask>
#include <QTest>

#include <memory>

namespace {

// A probe endpoint on loopback: the fake provider answering "/" with this status after this delay.
std::unique_ptr<FakeProvider> probe(int status, int delayMs = 0)
{
    // Returns nullptr when the provider cannot start listening, so every caller checks the pointer
    // with QVERIFY before using it.
    auto provider = std::make_unique<FakeProvider>();
    if (!provider->start())
        return nullptr;
    provider->setOverride(QStringLiteral("/"),
                          {.body = "<html>probe</html>", .contentType = "text/html", .status = status, .delayMs = delayMs});
    return provider;
}

int hits(const std::unique_ptr<FakeProvider> &provider)
{
    return provider->requestCount(QStringLiteral("/"));
}

} // namespace

class TestLatencyService : public QObject
{
    Q_OBJECT

private slots:
    void averages_data()
    {
        QTest::addColumn<QList<int>>("samples");
        // An empty optional from averageOfSamples is mapped to -1 through value_or in averages(),
        // so this row value means no average at all.
        QTest::addColumn<int>("expected"); // -1: nothing
        QTest::newRow("none") << QList<int>{} << -1;
        QTest::newRow("one") << QList<int>{42} << 42;
        // The mean of 10 and 21 is 15.5, and the expected 15 shows the fraction is dropped rather
        // than rounded.
        QTest::newRow("two: their mean") << QList<int>{10, 21} << 15;
        // With three samples only the first one is dropped as warm-up: 500 goes, and (10 + 20) / 2
        // = 15.
        QTest::newRow("three: warm-up dropped, two left") << QList<int>{500, 10, 20} << 15;
        // Five samples: the first value (900) and the largest of the rest (40) are dropped,
        // leaving 10, 30 and 20, whose mean is 20.
        QTest::newRow("five: warm-up and largest dropped") << QList<int>{900, 40, 10, 30, 20} << 20;
        // Four samples: 900 goes as warm-up and 99 as the largest, leaving 10 and 11, whose mean
        // 10.5 is truncated to 10.
        QTest::newRow("four: truncated mean") << QList<int>{900, 10, 11, 99} << 10;
    }
    void averages()
    {
        QFETCH(QList<int>, samples);
        QFETCH(int, expected);
        const auto avg = LatencyService::averageOfSamples(samples);
        QCOMPARE(avg.value_or(-1), expected);
    }

    void grades_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<LatencyGrade>("grade");
        QTest::addColumn<QString>("label");
        // The rows pin the band edges: 29 is still excellent, 30 and 69 are good, 70 is fair, 150
        // and 299 are poor, and 300 is terrible.
        QTest::newRow("0") << 0 << LatencyGrade::excellent << QStringLiteral("Excelente");
        QTest::newRow("29") << 29 << LatencyGrade::excellent << QStringLiteral("Excelente");
        QTest::newRow("30") << 30 << LatencyGrade::good << QStringLiteral("Boa");
        QTest::newRow("69") << 69 << LatencyGrade::good << QStringLiteral("Boa");
        QTest::newRow("70") << 70 << LatencyGrade::fair << QStringLiteral("Razoável");
        QTest::newRow("150") << 150 << LatencyGrade::poor << QStringLiteral("Má");
        QTest::newRow("299") << 299 << LatencyGrade::poor << QStringLiteral("Má");
        QTest::newRow("300") << 300 << LatencyGrade::terrible << QStringLiteral("Péssima");
    }
    void grades()
    {
        QFETCH(int, ms);
        QFETCH(LatencyGrade, grade);
        QFETCH(QString, label);
        QCOMPARE(latencyGradeFor(ms), grade);
        QCOMPARE(latencyGradeLabel(grade), label);
    }

    // Any status is a response: 401, 404 and an HTML body all give a measurement from the first host.
    void anyStatusIsAnAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("401") << 401;
        QTest::newRow("404") << 404;
        QTest::newRow("503") << 503;
        QTest::newRow("301 not followed") << 301;
    }
    void anyStatusIsAnAnswer()
    {
        QFETCH(int, status);
        const auto first = probe(status);
        const auto second = probe(200);
        QVERIFY(first && second);
        LatencyService service({{QStringLiteral("Akamai Amsterdam"), first->baseUrl()},
                                {QStringLiteral("NovoServe NL"), second->baseUrl()}});
        // waitFor runs an event loop until the coroutine completes, so the HTTP exchanges with the
        // fake providers can proceed while the test blocks.
        const LatencyResult result = QCoro::waitFor(service.measureLatency());
        QVERIFY(!result.isOffline());
        QVERIFY(result.ms >= 0);
        QCOMPARE(result.label, QStringLiteral("Akamai Amsterdam"));
        QCOMPARE(result.host, first->baseUrl().mid(7));
        QCOMPARE(result.grade, latencyGradeFor(result.ms));
        // Five requests reach the first host and none reach the second: once an endpoint answers,
        // all samples come from it and later endpoints are never tried.
        QCOMPARE(hits(first), 5);
        QCOMPARE(hits(second), 0);
    }

    void fallsBackToSecondEndpoint()
    {
        const auto second = probe(204);
        QVERIFY(second);
        // The first endpoint accepts no connection, so the service has to move on to the second
        // one and take all five samples there.
        LatencyService service({{QStringLiteral("Akamai Amsterdam"), closedLocalAddress()},
                                {QStringLiteral("NovoServe NL"), second->baseUrl()}});
        const LatencyResult result = QCoro::waitFor(service.measureLatency());
        QCOMPARE(result.label, QStringLiteral("NovoServe NL"));
        QCOMPARE(hits(second), 5);
    }

    void offlineWhenNothingAnswers()
    {
        // The 600 ms delay is well beyond the 150 ms probeTimeoutMs given below, so every sample
        // from this host times out.
        const auto slow = probe(200, 600); // each HEAD stalls past the probe's limit
        QVERIFY(slow);
        LatencyService service({{QStringLiteral("Akamai Amsterdam"), slow->baseUrl()},
                                {QStringLiteral("NovoServe NL"), closedLocalAddress()}},
                               {.probeTimeoutMs = 150, .samples = 5});
        const LatencyResult result = QCoro::waitFor(service.measureLatency());
        // No endpoint produced a sample, so the result is offline: ms is -1, host is empty, and
        // the grade's label is the no-connection text.
        QVERIFY(result.isOffline());
        QCOMPARE(result.ms, -1);
        QCOMPARE(result.host, QString());
        QCOMPARE(latencyGradeLabel(result.grade), QStringLiteral("Sem ligação"));
    }

    void environmentOverridesProbeHosts()
    {
        // The override has a space after the comma and a trailing slash on the first entry, so the
        // assertions below show that entries are trimmed and the slash is removed.
        qputenv("VELKARAN_LATENCY_PROBES", "http://127.0.0.1:1/, http://127.0.0.1:2");
        const auto endpoints = LatencyService::defaultEndpoints();
        // Unset straight away so the second defaultEndpoints call below sees the built-in list.
        qunsetenv("VELKARAN_LATENCY_PROBES");
        QCOMPARE(endpoints.size(), 2);
        QCOMPARE(endpoints[0].baseAddress, QStringLiteral("http://127.0.0.1:1"));
        QCOMPARE(endpoints[1].baseAddress, QStringLiteral("http://127.0.0.1:2"));
        // Overridden addresses keep the labels by position, so the second entry is still labelled
        // "NovoServe NL".
        QCOMPARE(endpoints[1].label, QStringLiteral("NovoServe NL"));

        // Without the variable, the built-in list also has two endpoints, and the first of them
        // uses https.
        const auto built = LatencyService::defaultEndpoints();
        QVERIFY(built.size() == 2);
        QVERIFY(built[0].baseAddress.startsWith(QStringLiteral("https://")));
    }
};

QTEST_GUILESS_MAIN(TestLatencyService)
#include "test_latency_service.moc"
