// The connection diagnosis: the download measurement against the fake provider's test file, the
// verdict table, and the screen's run with real latency probes.
#include "app_theme.h"
#include "settings_fixture.h"

#include "support/closed_port.h"

#include "speed_test_screen.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

using namespace SettingsTest;

namespace {
const QString kFile = QStringLiteral("/speedtest.bin");

// Short limits: a stall of 400 ms counts as the receive time-out.
ThroughputLimits quickLimits()
{
    // The receive limit is kept short so the stall rows time out quickly, and maxBytes of 2 × 1024
    // × 1024 = 2097152 is the least the "whole limit" row accepts while the file keeps flowing.
    ThroughputLimits l;
    l.connectMs = 3000;
    l.receiveMs = 400;
    l.maxBytes = 2 * 1024 * 1024;
    return l;
}
} // namespace

class TestSpeedTest : public QObject
{
    Q_OBJECT

private slots:
    // Rows show the verdict following the worse of the two results: excellent latency with 1.4
    // Mbps is Péssima, as is terrible latency with 80 Mbps. Excellent latency gives Boa at 39.9
    // Mbps and Excelente at 50, so latency alone does not earn the top label.
    void verdictTable_data()
    {
        QTest::addColumn<int>("grade"); // -1: no latency result
        QTest::addColumn<double>("mbps"); // < 0: no throughput result
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("colour");
        const int excellent = int(LatencyGrade::excellent), good = int(LatencyGrade::good),
                  fair = int(LatencyGrade::fair), poor = int(LatencyGrade::poor),
                  terrible = int(LatencyGrade::terrible), offline = int(LatencyGrade::offline);
        // A missing result on either side gives an empty label in grey, unless the latency is
        // offline, which reports Sem ligação whatever the download did.
        QTest::newRow("no latency") << -1 << 50.0 << "" << "#6B7280";
        QTest::newRow("no download") << good << -1.0 << "" << "#6B7280";
        QTest::newRow("offline") << offline << 50.0 << "Sem ligação" << "#EF4444";
        QTest::newRow("offline, no download") << offline << -1.0 << "Sem ligação" << "#EF4444";
        QTest::newRow("slow download") << excellent << 1.4 << "Péssima" << "#EF4444";
        QTest::newRow("terrible latency") << terrible << 80.0 << "Péssima" << "#EF4444";
        QTest::newRow("3 Mbps excellent") << excellent << 3.0 << "Má" << "#F97316";
        QTest::newRow("poor latency") << poor << 80.0 << "Má" << "#F97316";
        QTest::newRow("14.9 Mbps") << excellent << 14.9 << "Razoável" << "#EAB308";
        QTest::newRow("fair latency") << fair << 80.0 << "Razoável" << "#EAB308";
        QTest::newRow("50 Mbps good") << good << 50.0 << "Boa" << "#84CC16";
        QTest::newRow("50 Mbps excellent") << excellent << 50.0 << "Excelente" << "#22C55E";
        QTest::newRow("39.9 Mbps excellent") << excellent << 39.9 << "Boa" << "#84CC16";
    }
    void verdictTable()
    {
        QFETCH(int, grade);
        QFETCH(double, mbps);
        QFETCH(QString, label);
        QFETCH(QString, colour);
        std::optional<LatencyResult> latency;
        // A grade of -1 leaves the latency empty; an offline row gets -1 ms and any other grade 20
        // ms, on host "h".
        if (grade >= 0)
            latency = LatencyResult{grade == int(LatencyGrade::offline) ? -1 : 20, QStringLiteral("h"), LatencyGrade(grade), {}};
        std::optional<ThroughputResult> throughput;
        if (mbps >= 0)
            throughput = ThroughputResult{mbps, 1, 1};
        QCOMPARE(SpeedTestScreen::_overallLabel(latency, throughput), label);
        // The colour is found by mapping the label back to a grade and asking the theme for it;
        // QColor::name gives lower-case "#rrggbb", hence toUpper before comparing with the rows.
        QCOMPARE(AppTheme().gradeColor(int(SpeedTestScreen::verdictGradeOf(label))).name().toUpper(), colour);
    }

    void download_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("stallAfter"); // < 0: the file flows
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("error"); // "" = measured; else the error text's start
        QTest::addColumn<qint64>("bytes"); // the least that counts; exactly this after a stall
        QTest::addColumn<int>("answerDelayMs"); // > 0: the answer waits, longer than the connect limit
        QTest::newRow("whole limit") << 200 << -1LL << false << QString() << 2LL * 1024 * 1024 << 0;
        QTest::newRow("404") << 404 << -1LL << false << "HTTP 404" << 0LL << 0;
        // With the 400 ms receive limit, a stall after 150000 bytes still yields a result of
        // exactly those bytes, while a stall after 50000 bytes ends as a time-out error.
        QTest::newRow("time-out late") << 200 << 150000LL << false << QString() << 150000LL << 0;
        QTest::newRow("time-out early") << 200 << 50000LL << false << "Timeout (sem resposta do servidor)" << 0LL << 0;
        QTest::newRow("refused") << 200 << -1LL << true << "Falha de rede: " << 0LL << 0;
        // Connected and sent: a slow answer is the receive limit's business, not the connect limit's.
        QTest::newRow("slow answer") << 200 << -1LL << false << QString() << 400000LL << 1000;
    }
    void download()
    {
        QFETCH(int, status);
        QFETCH(qint64, stallAfter);
        QFETCH(bool, refused);
        QFETCH(QString, error);
        QFETCH(qint64, bytes);
        QFETCH(int, answerDelayMs);
        FakeProvider provider;
        QVERIFY(provider.start());
        // Each override replaces the file's answer: a short body with the error status, or 400000
        // zero bytes that stop after stallAfter bytes or arrive only after the delay.
        if (status != 200)
            provider.setOverride(kFile, {.body = QByteArray("Not found"), .status = status});
        if (stallAfter >= 0)
            provider.setOverride(kFile, {.body = QByteArray(400000, '\0'), .stallAfterBytes = stallAfter});
        ThroughputLimits limits = quickLimits();
        if (answerDelayMs > 0) {
            provider.setOverride(kFile, {.body = QByteArray(400000, '\0'), .delayMs = answerDelayMs});
            // With the 1000 ms delay, connectMs becomes 333 and receiveMs 4000: the answer comes
            // after the connect limit but well within the receive limit, and the row expects it
            // measured.
            limits.connectMs = answerDelayMs / 3;
            limits.receiveMs = answerDelayMs * 4;
        }
        const QUrl address(refused ? closedLocalAddress() + kFile : provider.baseUrl() + kFile);
        const ThroughputOutcome outcome =
            QCoro::waitFor(measureThroughput(address, std::make_shared<DownloadCancel>(), limits));
        // startsWith("") holds for any text, so the isEmpty comparison is what makes a measured
        // row fail when an error appears.
        QVERIFY2(outcome.error.startsWith(error) && (error.isEmpty() == outcome.error.isEmpty()), qPrintable(outcome.error));
        QCOMPARE(outcome.result.has_value(), error.isEmpty());
        if (outcome.result) {
            // Reading stops at the first chunk that reaches the limit.
            if (stallAfter >= 0)
                QCOMPARE(outcome.result->bytes, bytes);
            else
                QVERIFY(outcome.result->bytes >= bytes);
            QVERIFY(outcome.result->elapsedMs >= 1);
            // The speed must be bytes × 8 / 10^6 per second of elapsedMs: 2097152 bytes in 1000 ms
            // gives 16.777216 Mbps.
            QVERIFY(qAbs(outcome.result->mbps - outcome.result->bytes * 8.0 / 1e6 / (outcome.result->elapsedMs / 1000.0)) < 1e-6);
        }
    }

    void throughputArithmetic()
    {
        // Zero bytes or zero milliseconds give no result; 1250000 bytes in 1000 ms is 10,000,000
        // bits in one second, exactly 10 Mbps.
        QVERIFY(!throughputOf(0, 100));
        QVERIFY(!throughputOf(1000, 0));
        QCOMPARE(throughputOf(1250000, 1000)->mbps, 10.0);
    }

    void testFilesFromTheEnvironment()
    {
        // The variable holds comma-separated URLs, and the spaces around each entry are trimmed.
        // Once it is unset the list falls back to two files.
        qputenv("VELKARAN_SPEEDTEST_FILES", " http://a.test/1.bin , http://b.test/2.bin ");
        QCOMPARE(speedTestFiles(), (QList<QUrl>{QUrl("http://a.test/1.bin"), QUrl("http://b.test/2.bin")}));
        qunsetenv("VELKARAN_SPEEDTEST_FILES");
        QCOMPARE(speedTestFiles().size(), 2);
    }

    void screenRun_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("fileStatus");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("download");
        QTest::addColumn<bool>("verdictShown");
        // A measured run shows a Mbps figure and a verdict; a 404 file ends with the HTTP error,
        // no download figure and no verdict; unreachable probes end the run offline with its
        // verdict still shown.
        QTest::newRow("measured") << true << 200 << "Teste concluído" << "Mbps" << true;
        QTest::newRow("file answers 404") << true << 404 << "HTTP 404" << "—" << false;
        QTest::newRow("offline probes") << false << 200 << "Sem ligação — verifica a internet" << "—" << true;
    }
    void screenRun()
    {
        QFETCH(bool, online);
        QFETCH(int, fileStatus);
        QFETCH(QString, status);
        QFETCH(QString, download);
        QFETCH(bool, verdictShown);
        FakeProvider provider;
        QVERIFY(provider.start());
        if (fileStatus != 200)
            provider.setOverride(kFile, {.body = QByteArray("Not found"), .status = fileStatus});
        // When offline, both latency probes aim at a refused loopback port while the file URLs
        // stay on the provider, so a zero request count proves the download was skipped.
        const QString probe = online ? provider.baseUrl() : closedLocalAddress();
        LatencyService latency({{QStringLiteral("Akamai Amsterdam"), probe}, {QStringLiteral("NovoServe NL"), probe}},
                               LatencyTimings{2000, 2});
        SpeedTestScreen screen(latency, {QUrl(provider.baseUrl() + kFile), QUrl(provider.baseUrl() + kFile)},
                               quickLimits());
        QCOMPARE(screen.verdict(), QString());
        QCOMPARE(screen.latencyValue(), QStringLiteral("—"));
        screen.selectEndpoint(SpeedTestScreen::novoserve);
        QCOMPARE(screen.selectedEndpoint(), int(SpeedTestScreen::novoserve));
        screen.start();
        QVERIFY(screen.running());
        QCOMPARE(screen.startLabel(), QStringLiteral("A testar..."));
        // The endpoint cannot change while a test runs.
        screen.selectEndpoint(SpeedTestScreen::linode);
        QCOMPARE(screen.selectedEndpoint(), int(SpeedTestScreen::novoserve));
        // QTRY polls with the event loop running, so the probes and the download progress while
        // the test waits up to 30 s.
        QTRY_VERIFY_WITH_TIMEOUT(!screen.running(), 30000);
        QCOMPARE(screen.status(), status);
        QVERIFY2(screen.downloadValue().endsWith(download), qPrintable(screen.downloadValue()));
        QCOMPARE(!screen.verdict().isEmpty(), verdictShown);
        if (!online) {
            QCOMPARE(screen.latencyValue(), QStringLiteral("Sem ligação"));
            QCOMPARE(screen.verdict(), QStringLiteral("Sem ligação"));
            QCOMPARE(provider.requestCount(kFile), 0);
        } else {
            QVERIFY(screen.latencyValue().endsWith(QStringLiteral(" ms")));
        }
        QCOMPARE(screen.startLabel(), QStringLiteral("Iniciar teste"));
    }

    // Leaving the screen while its download stalls closes the connection: a plain server that sends the
    // headers and a first piece, then nothing, sees the client go.
    void leavingCancelsTheDownload()
    {
        // The provider here only answers the latency probe; the file comes from the raw server
        // below, which sees the client leave.
        FakeProvider provider;
        QVERIFY(provider.start());
        QTcpServer stalling;
        QVERIFY(stalling.listen(QHostAddress::LocalHost));
        QPointer<QTcpSocket> peer;
        bool asked = false, closed = false;
        // On the first request the server sends headers promising 400000 bytes and just 1000 of
        // them; the asked flag keeps later reads from sending more, so the download stalls.
        connect(&stalling, &QTcpServer::newConnection, this, [&] {
            peer = stalling.nextPendingConnection();
            connect(peer, &QTcpSocket::readyRead, peer, [&] {
                peer->readAll();
                if (asked)
                    return;
                asked = true;
                peer->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 400000\r\n\r\n");
                peer->write(QByteArray(1000, '\0'));
            });
            connect(peer, &QTcpSocket::disconnected, peer, [&] { closed = true; });
        });
        LatencyService latency({{QStringLiteral("Akamai Amsterdam"), provider.baseUrl()}}, LatencyTimings{2000, 1});
        ThroughputLimits slow = quickLimits();
        // A 60 s receive limit keeps the client's own time-out from ending the stall, so only
        // destroying the screen can close the socket.
        slow.receiveMs = 60000;
        const QUrl file(QStringLiteral("http://127.0.0.1:%1/speedtest.bin").arg(stalling.serverPort()));
        auto screen = std::make_unique<SpeedTestScreen>(latency, QList<QUrl>{file}, slow);
        screen->start();
        QTRY_VERIFY_WITH_TIMEOUT(asked, 20000);
        QTRY_COMPARE(screen->status(), QStringLiteral("A medir velocidade de descarga..."));
        QVERIFY(!closed);
        // Destroying the screen must cancel the download; the server's disconnected signal sets
        // closed.
        screen.reset();
        QTRY_VERIFY_WITH_TIMEOUT(closed, 10000);

        // A handle cancelled before the start never reaches the network.
        auto cancelled = std::make_shared<DownloadCancel>();
        cancelled->cancel();
        const int before = provider.requestCount(kFile);
        // A handle cancelled beforehand gives no result and leaves the provider's request count
        // for the file unchanged.
        QVERIFY(!QCoro::waitFor(measureThroughput(QUrl(provider.baseUrl() + kFile), cancelled, quickLimits())).result);
        QCOMPARE(provider.requestCount(kFile), before);
    }
};

QTEST_GUILESS_MAIN(TestSpeedTest)
#include "test_speed_test.moc"
