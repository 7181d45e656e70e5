/*
 * Tests UpdateService: dotted version comparison, turning a version document into UpdateInfo,
 * check() results cached for thirty minutes against a ManualClock, and downloadApk checking the
 * SHA-256 and reusing the installer. It also covers request limits on redirects, connecting and
 * receiving, and UpdateDialogModel driving download and launch through a RecordingLauncher.
 * FakeProvider is a local server for /version.json and /download/ that counts requests per path
 * and can override status, body, redirects, delays and stalls. Asynchronous calls are run to
 * completion with QCoro::waitFor.
 */
#include "support/fake_provider.h"
#include "support/recording_launcher.h"
#include "support/silent_port.h"

#include "update_dialog_model.h"
#include "maintenance/update_service.h"
#include "platform/clock.h"

#include <QCoro/QCoroTask>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// By default the running app is version 7.0.0, build 700. Downloads go to an "updates" subfolder
// of a temporary directory, and service is declared last so it is destroyed before the provider
// and network it uses.
struct Fixture
{
    FakeProvider provider;
    QNetworkAccessManager network;
    ManualClock clock;
    QTemporaryDir folder;
    std::unique_ptr<UpdateService> service;

    explicit Fixture(UpdateService::Running running = {QStringLiteral("7.0.0"), QStringLiteral("700")})
    {
        // Started before the service is built, so the service is given the URL of a running
        // server.
        provider.start();
        service = std::make_unique<UpdateService>(network, clock, provider.baseUrl(), running,
                                                  folder.filePath(QStringLiteral("updates")));
    }
};
} // namespace

class TestUpdate : public QObject
{
    Q_OBJECT

private slots:
    void dottedComparison_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        // Parts are compared as numbers, one by one: 10 beats 9 even though "1.10" sorts before
        // "1.9" as text.
        QTest::newRow("1.10.0 > 1.9.3") << "1.10.0" << "1.9.3" << 1;
        // A missing part counts as 0, so 1.2 is compared as 1.2.0.
        QTest::newRow("1.2 == 1.2.0") << "1.2" << "1.2.0" << 0;
        QTest::newRow("1.2.0 < 1.2.1") << "1.2.0" << "1.2.1" << -1;
        // A part that is not a number counts as 0: 1.x.5 becomes 1.0.5, which beats 1.0.4 in the
        // last part.
        QTest::newRow("text parts are 0") << "1.x.5" << "1.0.4" << 1;
    }

    void dottedComparison()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        // Static, and returns just the sign: -1, 0 or 1.
        QCOMPARE(UpdateService::compareDotted(a, b), sign);
    }

    void versionDocument_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("runningBuild");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<bool>("hasSize");
        // The download URL and digest shared by most rows; without a digest nothing is offered, as
        // the "no sha256" row shows.
        const QByteArray base = "\"download_url\":\"http://x/i.exe\",\"sha256\":\"ab\"";
        QTest::newRow("newer dotted") << ("{\"version\":\"7.1.0\"," + base + "}") << "700" << true << false << false;
        QTest::newRow("same version") << ("{\"version\":\"7.0\"," + base + "}") << "700" << false << false << false;
        // With a version_code, the code is compared against the running build. A code of 42.1
        // counts as newer than build 41 but not 42, whether written as a number or as text.
        QTest::newRow("code 42.1 vs build 41")
            << ("{\"version\":\"7.0.0\",\"version_code\":42.1," + base + "}") << "41" << true << false << false;
        QTest::newRow("code 42.1 vs build 42")
            << ("{\"version\":\"7.0.0\",\"version_code\":\"42.1\"," + base + "}") << "42" << false << false << false;
        // A running build that is not a number counts as 0, so a code of 1 is newer.
        QTest::newRow("build not a number counts 0")
            << ("{\"version\":\"7.0.0\",\"version_code\":1," + base + "}") << "dev" << true << false << false;
        // A leading byte order mark and a space are skipped, "true" and "61.25" given as text
        // still count, and version 8 beats 7.0.0.
        QTest::newRow("mandatory text, with size")
            << ("\xEF\xBB\xBF {\"version\":\"8\",\"mandatory\":\"true\",\"size_mb\":\"61.25\"," + base + "}") << "700"
            << true << true << true;
        // mandatory is only reported together with an offered update.
        QTest::newRow("mandatory but not newer")
            << ("{\"version\":\"6\",\"mandatory\":true," + base + "}") << "700" << false << false << false;
        QTest::newRow("no sha256") << QByteArray("{\"version\":\"9\",\"download_url\":\"u\"}") << "700" << false << false << false;
        // The remaining bodies are not JSON objects, and each of them just yields no update.
        QTest::newRow("array") << QByteArray("[1]") << "700" << false << false << false;
        QTest::newRow("empty") << QByteArray("  ") << "700" << false << false << false;
        QTest::newRow("null") << QByteArray("null") << "700" << false << false << false;
        QTest::newRow("a number") << QByteArray("42") << "700" << false << false << false;
        QTest::newRow("a string") << QByteArray("\"7.1.0\"") << "700" << false << false << false;
    }

    void versionDocument()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, runningBuild);
        QFETCH(bool, available);
        QFETCH(bool, mandatory);
        QFETCH(bool, hasSize);
        const UpdateInfo info = UpdateService::evaluate(body, {QStringLiteral("7.0.0"), runningBuild});
        QCOMPARE(info.available, available);
        QCOMPARE(info.mandatory, mandatory);
        QCOMPARE(info.sizeMb.has_value(), hasSize);
        // failed is false in every row, malformed bodies included; the failing cases below come
        // through check().
        QVERIFY(!info.failed);
    }

    void checkCachesForThirtyMinutes()
    {
        Fixture f;
        f.provider.setVersion(QStringLiteral("7.1.0"), 710);
        const UpdateInfo first = QCoro::waitFor(f.service->check());
        QVERIFY(first.available);
        QCOMPARE(first.downloadUrl, std::optional<QString>(f.provider.installerUrl()));
        // 1,799,000 ms, one second short of thirty minutes, so both calls below are served from
        // the cache.
        f.clock.advanceMs(29 * 60 * 1000 + 59 * 1000);
        const UpdateInfo cached = QCoro::waitFor(f.service->check());
        QVERIFY(cached.available);
        QCOMPARE(cached.downloadUrl, first.downloadUrl);
        QCOMPARE(QCoro::waitFor(f.service->check()).sha256, first.sha256);
        QCOMPARE(f.provider.requestCount(QStringLiteral("/version.json")), 1);
        // Exactly 1,800,000 ms now, which already counts as expired.
        f.clock.advanceMs(1000);
        QCoro::waitFor(f.service->check());
        QCOMPARE(f.provider.requestCount(QStringLiteral("/version.json")), 2);
        // check(true) asks the server even when the cached result is fresh.
        QCoro::waitFor(f.service->check(true));
        QCOMPARE(f.provider.requestCount(QStringLiteral("/version.json")), 3);
    }

    void failedChecksAreNotCached()
    {
        Fixture f;
        f.provider.setOverride(QStringLiteral("/version.json"), {.body = QByteArray("{\"version\": oops")});
        QVERIFY(QCoro::waitFor(f.service->check()).failed);
        f.provider.setOverride(QStringLiteral("/version.json"), {.status = 500});
        QVERIFY(QCoro::waitFor(f.service->check()).failed);
        f.provider.clearOverrides();
        f.provider.setVersion(QStringLiteral("7.0.0"), 700);
        const UpdateInfo info = QCoro::waitFor(f.service->check());
        QVERIFY(!info.failed);
        QVERIFY(!info.available);
        // Three requests for three checks: neither failure was kept in the cache.
        QCOMPARE(f.provider.requestCount(QStringLiteral("/version.json")), 3);
    }

    void downloadVerifiesAndReusesTheInstaller()
    {
        Fixture f;
        QList<double> progress;
        const auto path = QCoro::waitFor(f.service->downloadApk(
            f.provider.installerUrl(), f.provider.installerSha256().toUpper(), [&](double p) { progress << p; }));
        QVERIFY(path.has_value());
        QCOMPARE(*path, f.service->installerPath());
        QVERIFY(path->endsWith(QStringLiteral("VelkaranPlayer-Setup.exe")));
        // Verified and started from a folder nobody else can write into.
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                            | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(QFileInfo(*path).absolutePath()).permissions() & others, QFile::Permissions());
        QVERIFY(!progress.isEmpty());
        // Progress values are fractions that end at exactly 1.0 when the download completes.
        QCOMPARE(progress.last(), 1.0);
        QFile file(*path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), f.provider.installerBytes());
        file.close();

        progress.clear();
        QVERIFY(QCoro::waitFor(f.service->downloadApk(f.provider.installerUrl(), f.provider.installerSha256(),
                                                      [&](double p) { progress << p; })));
        // The installer already on disk matches, so it is reused: one 1.0 progress report and
        // still a single download request.
        QCOMPARE(progress, QList<double>{1.0});
        QCOMPARE(f.provider.requestCount(QStringLiteral("/download/")), 1);

        // A file that does not match the announced digest is deleted and nothing is returned.
        QVERIFY(!QCoro::waitFor(f.service->downloadApk(f.provider.installerUrl(), QString(64, QLatin1Char('0')), {})));
        // A mismatch also deletes the installer kept from the earlier successful download.
        QVERIFY(!QFile::exists(f.service->installerPath()));
    }

    // Every update request keeps its limits: redirects (at most three, their bodies never reach the
    // installer), the connect limit, and the receive limit before the answer and inside it.
    void requestLimits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("one redirect") << "redirect" << true;
        QTest::newRow("redirect loop") << "loop" << false;
        QTest::newRow("no answer") << "silent" << false;
        QTest::newRow("stall mid-body") << "stall" << false;
        QTest::newRow("drops packets") << "drops" << false;
    }
    void requestLimits()
    {
        QFETCH(QString, kind);
        QFETCH(bool, succeeds);
        // A separate provider and service per row, because the base URL, installer URL and timings
        // change by case.
        FakeProvider provider;
        QVERIFY(provider.start());
        provider.setVersion(QStringLiteral("7.1.0"), 710);
        QString base = provider.baseUrl();
        QString installer = provider.installerUrl();
        std::optional<SilentLocalServer> dropping;
        if (kind == QLatin1String("redirect") || kind == QLatin1String("loop")) {
            // Version under "/movie/", installer under "/series/": each redirected to the real one, or to itself.
            base = provider.baseUrl() + QStringLiteral("/movie");
            installer = provider.baseUrl() + QStringLiteral("/series/VelkaranPlayer-Setup.exe");
            const bool loop = kind == QLatin1String("loop");
            provider.setOverride(QStringLiteral("/movie/"),
                                 {.body = QByteArray("moved"), .status = 302,
                                  .location = (loop ? base + QStringLiteral("/version.json")
                                                    : provider.baseUrl() + QStringLiteral("/version.json")).toUtf8()});
            provider.setOverride(QStringLiteral("/series/"), {.body = QByteArray("moved"), .status = 302,
                                                              .location = (loop ? installer : provider.installerUrl()).toUtf8()});
        } else if (kind == QLatin1String("silent")) {
            // The answer comes after 10 s, far past the 1000 ms receive limit, so both requests
            // must give up before any answer.
            provider.setOverride(QStringLiteral("/version.json"), {.delayMs = 10000});
            provider.setOverride(QStringLiteral("/download/"), {.delayMs = 10000});
        } else if (kind == QLatin1String("stall")) {
            // Both bodies stop partway through, which is caught by the receive limit inside the
            // answer.
            provider.setOverride(QStringLiteral("/version.json"), {.stallAfterBytes = 5});
            provider.setOverride(QStringLiteral("/download/"), {.stallAfterBytes = 1000});
        } else {
            // Both URLs point at a server that never answers, which is caught by the 300 ms
            // connect limit.
            QVERIFY(dropping.emplace().ready());
            base = dropping->address();
            installer = dropping->address() + QStringLiteral("/download/VelkaranPlayer-Setup.exe");
        }
        QNetworkAccessManager network;
        ManualClock clock;
        QTemporaryDir folder;
        UpdateService service(network, clock, base, {QStringLiteral("7.0.0"), QStringLiteral("700")},
                              folder.filePath(QStringLiteral("updates")),
                              UpdateTimings{.connectMs = 300, .receiveMs = 1000, .downloadReceiveMs = 1000});
        const UpdateInfo info = QCoro::waitFor(service.check());
        QCOMPARE(info.failed, !succeeds);
        QCOMPARE(info.available, succeeds);
        const auto path = QCoro::waitFor(service.downloadApk(installer, provider.installerSha256(), {}));
        QCOMPARE(path.has_value(), succeeds);
        // A failed download leaves no installer file behind.
        QCOMPARE(QFile::exists(service.installerPath()), succeeds);
        provider.stop(); // ends the delays and stalls still being served
    }

    void dialogFlow()
    {
        Fixture f;
        // The third argument makes this offer mandatory, and the dialog title follows it.
        f.provider.setVersion(QStringLiteral("7.2.0"), 720, true);
        const UpdateInfo info = QCoro::waitFor(f.service->check());
        QVERIFY(info.mandatory);
        RecordingLauncher launcher;
        UpdateDialogModel dialog(info, *f.service, launcher);
        QCOMPARE(dialog.title(), QStringLiteral("Atualização obrigatória"));
        QVERIFY(dialog.versionLine().startsWith(QStringLiteral("Versão 7.2.0")));
        // A mandatory offer refuses to be dismissed.
        QVERIFY(!dialog.dismiss());
        QCOMPARE(dialog.percentText(), QStringLiteral("0 %"));
        dialog.startDownload();
        QCOMPARE(dialog.state(), UpdateDialogModel::State::Download);
        // Spins the event loop for up to 10 s, so the download and the launch can run until the
        // launcher has quit the app once.
        QVERIFY(QTest::qWaitFor([&] { return launcher.quits == 1; }, 10000));
        QCOMPARE(launcher.program, f.service->installerPath());
        QCOMPARE(launcher.arguments,
                 (QStringList{"/SILENT", "/SP-", "/SUPPRESSMSGBOXES", "/NOCANCEL", "/CLOSEAPPLICATIONS"}));
        QCOMPARE(dialog.percentText(), QStringLiteral("100 %"));
    }

    // Both ways the dialog can end in its error state: an installer that fails its checksum, and one
    // the system refuses to open. Either way nothing quits and the offer can be closed.
    void dialogErrors_data()
    {
        QTest::addColumn<bool>("badChecksum");
        QTest::addColumn<bool>("launchRefused");
        QTest::addColumn<QString>("error");
        QTest::newRow("invalid download") << true << false << "Falha no download ou ficheiro inválido. Tenta novamente.";
        QTest::newRow("installer refused") << false << true << "Não foi possível abrir o instalador (acesso negado).";
    }
    void dialogErrors()
    {
        QFETCH(bool, badChecksum);
        QFETCH(bool, launchRefused);
        QFETCH(QString, error);
        Fixture f;
        f.provider.setVersion(QStringLiteral("7.2.0"), 720);
        UpdateInfo info = QCoro::waitFor(f.service->check());
        if (badChecksum)
            info.sha256 = QString(64, QLatin1Char('f'));
        RecordingLauncher launcher;
        // Makes the launcher refuse to start the installer after a good download.
        launcher.fail = launchRefused;
        UpdateDialogModel dialog(info, *f.service, launcher);
        QCOMPARE(dialog.title(), QStringLiteral("Nova versão disponível"));
        dialog.startDownload();
        QVERIFY(QTest::qWaitFor([&] { return dialog.state() == UpdateDialogModel::State::Error; }, 10000));
        QCOMPARE(dialog.errorText(), error);
        QCOMPARE(launcher.quits, 0);
        // An optional offer can be dismissed from its error state, which closes the dialog.
        QVERIFY(dialog.dismiss());
        QVERIFY(!dialog.isOpen());
    }
};

// Runs every private slot without a GUI application; the .moc include is needed for the Q_OBJECT
// class defined here.
QTEST_GUILESS_MAIN(TestUpdate)
#include "test_update.moc"
