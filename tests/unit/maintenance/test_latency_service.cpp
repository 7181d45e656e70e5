#include "support/closed_port.h"

#include "maintenance/latency_service.h"

#include <QCoroTask>
#include <QTest>

#include <httplib.h>

#include <atomic>
#include <thread>

namespace {

// A probe endpoint on loopback answering HEAD "/" with a fixed status after an optional delay.
class ProbeServer
{
public:
    ProbeServer(int status, int delayMs = 0)
    {
        m_server.Get("/", [this, status, delayMs](const httplib::Request &, httplib::Response &res) {
            ++m_hits;
            if (delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            res.status = status;
            res.set_content("<html>probe</html>", "text/html");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~ProbeServer()
    {
        m_server.stop();
        m_thread.join();
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    int hits() const { return m_hits; }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<int> m_hits{0};
};

} // namespace

class TestLatencyService : public QObject
{
    Q_OBJECT

private slots:
    void averages_data()
    {
        QTest::addColumn<QList<int>>("samples");
        QTest::addColumn<int>("expected"); // -1: nothing
        QTest::newRow("none") << QList<int>{} << -1;
        QTest::newRow("one") << QList<int>{42} << 42;
        QTest::newRow("two: their mean") << QList<int>{10, 21} << 15;
        QTest::newRow("three: warm-up dropped, two left") << QList<int>{500, 10, 20} << 15;
        QTest::newRow("five: warm-up and largest dropped") << QList<int>{900, 40, 10, 30, 20} << 20;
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
        ProbeServer first(status);
        ProbeServer second(200);
        LatencyService service({{QStringLiteral("Akamai Amsterdam"), first.base()},
                                {QStringLiteral("NovoServe NL"), second.base()}});
        const LatencyResult result = QCoro::waitFor(service.measureLatency());
        QVERIFY(!result.isOffline());
        QVERIFY(result.ms >= 0);
        QCOMPARE(result.label, QStringLiteral("Akamai Amsterdam"));
        QCOMPARE(result.host, first.base().mid(7));
        QCOMPARE(result.grade, latencyGradeFor(result.ms));
        QCOMPARE(first.hits(), 5);
        QCOMPARE(second.hits(), 0);
    }

    void fallsBackToSecondEndpoint()
    {
        ProbeServer second(204);
        LatencyService service({{QStringLiteral("Akamai Amsterdam"), closedLocalAddress()},
                                {QStringLiteral("NovoServe NL"), second.base()}});
        const LatencyResult result = QCoro::waitFor(service.measureLatency());
        QCOMPARE(result.label, QStringLiteral("NovoServe NL"));
        QCOMPARE(second.hits(), 5);
    }

    void offlineWhenNothingAnswers()
    {
        ProbeServer slow(200, 600); // each HEAD stalls past the probe's limit
        LatencyService service({{QStringLiteral("Akamai Amsterdam"), slow.base()},
                                {QStringLiteral("NovoServe NL"), closedLocalAddress()}},
                               {.probeTimeoutMs = 150, .samples = 5});
        const LatencyResult result = QCoro::waitFor(service.measureLatency());
        QVERIFY(result.isOffline());
        QCOMPARE(result.ms, -1);
        QCOMPARE(result.host, QString());
        QCOMPARE(latencyGradeLabel(result.grade), QStringLiteral("Sem ligação"));
    }

    void environmentOverridesProbeHosts()
    {
        qputenv("VELKARAN_LATENCY_PROBES", "http://127.0.0.1:1/, http://127.0.0.1:2");
        const auto endpoints = LatencyService::defaultEndpoints();
        qunsetenv("VELKARAN_LATENCY_PROBES");
        QCOMPARE(endpoints.size(), 2);
        QCOMPARE(endpoints[0].baseAddress, QStringLiteral("http://127.0.0.1:1"));
        QCOMPARE(endpoints[1].baseAddress, QStringLiteral("http://127.0.0.1:2"));
        QCOMPARE(endpoints[1].label, QStringLiteral("NovoServe NL"));

        const auto built = LatencyService::defaultEndpoints();
        QVERIFY(built.size() == 2);
        QVERIFY(built[0].baseAddress.startsWith(QStringLiteral("https://")));
    }
};

QTEST_GUILESS_MAIN(TestLatencyService)
#include "test_latency_service.moc"
