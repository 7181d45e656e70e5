/*
 * Drives the splash screen model through an auth fixture's navigator and window. It checks where
 * the splash routes and when, what it shows about progress and connection latency, how it behaves
 * when the keychain withholds the store key, and what the background credential re-check prints. A
 * fake provider, started once for the whole case, answers the latency probes. Each test builds its
 * own fixture, latency service and splash timings, then registers a factory for the "splash"
 * screen that captures the created model so the test can read it after pushNamed. Outcomes are
 * read from the navigator's current screen name and from the fixture's log lines.
 */
#include "app_theme.h"
#include "auth_fixture.h"
#include "session_revalidation.h"
#include "splash_model.h"
#include "storage/encrypted_file_store.h"
#include "support/closed_port.h"
#include "support/fake_provider.h"
#include "support/scripted_keychain.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_AuthPlugin)

class TestSplash : public QObject
{
    Q_OBJECT

    FakeProvider probe; // answers the latency HEAD probes

private slots:
    // Started once for the case, so every test shares the same probe base URL.
    void initTestCase() { QVERIFY(probe.start()); }

    void routing_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("floorMs");
        QTest::addColumn<int>("capMs");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("next");
        QTest::newRow("fresh profile: floor, then login") << false << 500 << 8000 << "essentials-done" << "standIn:login";
        QTest::newRow("stored line: floor, then preloading") << true << 500 << 8000 << "essentials-done" << "standIn:preloading";
        QTest::newRow("cap before the floor") << false << 3000 << 150 << "cap-reached" << "standIn:login";
    }

    void routing()
    {
        QFETCH(bool, signedIn);
        QFETCH(int, floorMs);
        QFETCH(int, capMs);
        QFETCH(QString, reason);
        QFETCH(QString, next);
        AuthFixture f;
        // Stored credentials are what make this row signed in, which routes to preloading instead
        // of login.
        if (signedIn)
            f.storage.saveCredentials(probe.baseUrl(), QStringLiteral("tester"), QStringLiteral("s3cret"));
        LatencyService latency({{QStringLiteral("Akamai Amsterdam"), probe.baseUrl()}});
        SplashTimings timings;
        timings.floorMs = floorMs;
        timings.capMs = capMs;
        QPointer<SplashModel> splash;
        // The factory records the model before handing ownership to the navigator, so the test
        // keeps a way to reach the screen it created.
        f.navigator.registerScreen(QStringLiteral("splash"), [&] {
            auto m = std::make_unique<SplashModel>(f.storage, f.secure, latency, f.network, f.log, f.errors, timings);
            splash = m.get();
            return m;
        });
        QVERIFY(f.showWindow());
        // The clock starts before the push. When essentials finish, routing may not come earlier
        // than floor plus settle: with floor 500 that means no sooner than 500 ms plus settleMs.
        QElapsedTimer sinceShown;
        sinceShown.start();
        QVERIFY(f.navigator.pushNamed(QStringLiteral("splash")));
        QTRY_COMPARE_WITH_TIMEOUT(f.currentName(), next, 15000);
        const qint64 routedAfter = sinceShown.elapsed();
        QVERIFY(f.logged(QStringLiteral("Splash|_triggerAfterSplash (") + reason + QLatin1Char(')')));
        // The floor is a lower bound only when the essentials finished first. On a cap route (150
        // ms < 3000 ms) routing is early, so the cap log line is required instead.
        if (reason == QLatin1String("essentials-done"))
            QVERIFY2(routedAfter >= floorMs + timings.settleMs, qPrintable(QString::number(routedAfter)));
        else
            QVERIFY(f.logged(QStringLiteral("Splash|splash cap reached (10s) — forcing _afterSplash")));
        QVERIFY(f.logged(QStringLiteral("Splash|build called (showDeviceSetup=false)")));
        QVERIFY(f.logged(QStringLiteral("Splash|_navigateToApp: isActivated=") + (signedIn ? "true" : "false")));
        // Nothing routes a second time (the floor step after the cap, or a late latency answer).
        QTest::qWait(reason == QLatin1String("cap-reached") ? floorMs : 300);
        // Depth stays 1 and _triggerAfterSplash appears once, so the route replaced the splash a
        // single time instead of stacking or routing twice.
        QCOMPARE(f.navigator.depth(), 1);
        QCOMPARE(f.currentName(), next);
        QCOMPARE(f.logLines.filter(QStringLiteral("_triggerAfterSplash")).size(), 1);
    }

    // Progress, texts and the latency badge, online and offline (the offline run also without its
    // pictures); a screenshot of each as it stands before routing.
    void progressAndLatency_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("shot");
        QTest::newRow("online") << true << "splash";
        QTest::newRow("offline, no pictures") << false << "splash_offline_no_pictures";
    }
    void progressAndLatency()
    {
        QFETCH(bool, online);
        QFETCH(QString, shot);
        AuthFixture f;
        // Offline aims the probe at port 1 on loopback, which the test expects to go unanswered,
        // and uses its own LatencyTimings instead of the defaults.
        LatencyService latency({{QStringLiteral("Akamai Amsterdam"), online ? probe.baseUrl() : QStringLiteral("http://127.0.0.1:1")}},
                               online ? LatencyTimings{} : LatencyTimings{200, 2});
        SplashTimings timings;
        // A 60 s floor and cap keep the splash on screen for the whole test, so every check and
        // the screenshot see it before any routing.
        timings.floorMs = 60000;
        timings.capMs = 60000;
        SplashModel *splash = nullptr;
        f.navigator.registerScreen(QStringLiteral("splash"), [&] {
            auto m = std::make_unique<SplashModel>(f.storage, f.secure, latency, f.network, f.log, f.errors, timings);
            splash = m.get();
            return m;
        });
        QVERIFY(f.showWindow());
        f.navigator.pushNamed(QStringLiteral("splash"));
        QTRY_VERIFY(f.currentView());
        // checkPictures returns a description of what is wrong, empty when all matches; its second
        // argument is true only for the offline run.
        const QString wrong = checkPictures(f.currentView(), !online, AppTheme::instance().splashBackdrop);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QTRY_VERIFY(splash->hasLatency());
        if (online) {
            QTRY_COMPARE(splash->progress(), 1.0); // the background warm-up ends at 1 before "Pronto a arrancar"
            QCOMPARE(splash->statusText(), QStringLiteral("Quase pronto"));
            QVERIFY(splash->latencyText().startsWith(QStringLiteral("Ligação: ")));
            QVERIFY(splash->latencyText().endsWith(QStringLiteral(" ms")));
            QVERIFY(splash->latencyText().contains(QStringLiteral(" • ")));
            // The log line must carry the latency in whole milliseconds, a single-word grade and
            // the probe target's name.
            QVERIFY(!f.logLines.filter(QRegularExpression(QStringLiteral("^Splash\\|latency=\\d+ms grade=\\w+ via Akamai Amsterdam$"))).isEmpty());
        } else {
            QCOMPARE(splash->latencyText(), QStringLiteral("Sem ligação"));
            // With nothing answering, the model logs latency -1 and grade offline.
            QVERIFY(f.logged(QStringLiteral("Splash|latency=-1ms grade=offline via ")));
        }
        f.ui.screenshot(shot);
    }

    // A store made with the system keychain, started while the keychain withholds its key (locked,
    // not answering, or its entry missing): the splash says so instead of waiting forever, and
    // "Tentar novamente" after the keychain answers goes on with the same store and the same key.
    void keychainWithholdingTheKey()
    {
        // The store file is created directly in keychain mode and filled with credentials,
        // activation and favourites. The inner scope closes it before the app's storage opens the
        // same file.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("velkaran.store"));
        // A fixed key of the store's key length, so the keychain can later hand back exactly this
        // key.
        const QByteArray key(EncryptedFileStore::kKeyBytes, '\x5a');
        {
            EncryptedFileStore made(path, key, QStringLiteral("keychain"));
            made.write(QStringLiteral("s_url"), probe.baseUrl());
            made.write(QStringLiteral("s_usr"), QStringLiteral("tester"));
            made.write(QStringLiteral("s_pwd"), QStringLiteral("s3cret"));
            made.write(QStringLiteral("activated"), QStringLiteral("true"));
            made.write(QStringLiteral("velkaran_favorites"), QStringLiteral("[4]"));
        }
        auto owned = std::make_unique<ScriptedKeychain>();
        ScriptedKeychain *keychain = owned.get();
        keychain->lose();
        // AppStorage takes ownership of the keychain; the raw pointer taken before the move keeps
        // steering it from the test.
        AppStorage storage(path, std::move(owned));
        StorageService settings(storage);
        SecureStorageHelper secure(storage);

        AuthFixture f;
        LatencyService latency({{QStringLiteral("Akamai Amsterdam"), probe.baseUrl()}});
        SplashTimings timings;
        timings.floorMs = 300;
        timings.capMs = 1500;
        QPointer<SplashModel> splash;
        f.navigator.registerScreen(QStringLiteral("splash"), [&] {
            // Unlike the other tests, the model gets this storage's settings and secure helpers
            // instead of the fixture's, so it meets the withheld key.
            auto m = std::make_unique<SplashModel>(settings, secure, latency, f.network, f.log, f.errors, timings);
            splash = m.get();
            return m;
        });
        QVERIFY(f.showWindow());
        f.navigator.pushNamed(QStringLiteral("splash"));
        // The 1500 ms cap passes during this test, yet the checks below require that it never
        // forces a route while the store problem is shown.
        QTRY_VERIFY_WITH_TIMEOUT(splash && !splash->storeProblem().isEmpty(), 15000);
        QVERIFY(splash->storeProblem().startsWith(QStringLiteral("O porta-chaves do sistema não respondeu")));
        // Focus must land on the retry button, so each Return below presses it.
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("storeRetryButton"));
        QCOMPARE(findItem(f.currentView(), QStringLiteral("storeProblemText"))->property("text").toString(),
                 splash->storeProblem());
        f.ui.screenshot(QStringLiteral("splash_keychain_locked"));

        // Still withheld: the message stays, nothing is routed, written or keyed anew.
        keychain->lock();
        QTest::keyClick(f.ui.window(), Qt::Key_Return);
        QTRY_VERIFY(f.logged(QStringLiteral("Splash|retrying the store")));
        QTRY_VERIFY(!splash->retryingStore());
        QVERIFY(!splash->storeProblem().isEmpty());
        QCOMPARE(f.navigator.current(), splash.data());
        QVERIFY(!f.logged(QStringLiteral("Splash|_triggerAfterSplash (cap-reached)")));

        // hold(key) lets the keychain answer with the original key. The second retry then opens
        // the same store and, because it holds activated credentials, routes to preloading.
        keychain->hold(key);
        QTest::keyClick(f.ui.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(f.currentName(), QStringLiteral("standIn:preloading"), 15000);
        QVERIFY(f.logged(QStringLiteral("Splash|_navigateToApp: isActivated=true")));
        QCOMPARE(settings.getCredentials().value.value(QStringLiteral("username")), QStringLiteral("tester"));
        QCOMPARE(secure.safeRead(QStringLiteral("velkaran_favorites")).value, std::optional<QString>(QStringLiteral("[4]")));
        // Zero keychain writes and no key file beside the store show the retry reused the existing
        // key instead of creating one.
        QCOMPARE(keychain->writes, 0);
        QVERIFY(!QFileInfo::exists(storeKeyFilePath(path)));
    }

    // The background re-check of a line signed in with credentials, over the shared HTTP client.
    void revalidation_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("username");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("line");
        // Rows pair a server kind, a username and a forced HTTP status with the prefix the
        // re-check must print. "closed" aims at closedLocalAddress(), and the no-server row checks
        // only up to the colon, since the error text follows it.
        QTest::newRow("accepted") << "provider" << "tester" << 0 << "Revalidação ok (xtream, status=Active)";
        QTest::newRow("rejected") << "provider" << "someone" << 0 << "Revalidação xtream: credenciais rejeitadas";
        QTest::newRow("server error") << "provider" << "tester" << 503
                                      << "Revalidação xtream falhou silenciosamente: HTTP 503";
        QTest::newRow("no server") << "closed" << "tester" << 0 << "Revalidação xtream falhou silenciosamente: ";
    }
    void revalidation()
    {
        QFETCH(QString, server);
        QFETCH(QString, username);
        QFETCH(int, status);
        QFETCH(QString, line);
        FakeProvider provider;
        QVERIFY(provider.start());
        // A nonzero status installs an override, so the provider answers with that HTTP status,
        // for example 503.
        if (status)
            provider.setOverride(QString(), {.status = status});
        AuthFixture f;
        // The password always comes from the provider, so in these rows the username decides the
        // outcome: tester is accepted, someone is rejected.
        f.storage.saveCredentials(server == QLatin1String("provider") ? provider.baseUrl() : closedLocalAddress(),
                                  username, provider.password());
        f.storage.writeSetting(QStringLiteral("auth_method"), QStringLiteral("credentials"));
        // The spy on the fixture's own network manager shows the re-check went through the shared
        // client: exactly one finished reply, even when no server answers.
        QSignalSpy shared(&f.network, &QNetworkAccessManager::finished);
        // QCoro::waitFor runs the coroutine to completion on the event loop and yields the printed
        // line.
        const QString printed = QCoro::waitFor(revalidateInBackground(f.storage, &f.network));
        QVERIFY2(printed.startsWith(line), qPrintable(printed));
        QCOMPARE(shared.count(), 1);
    }
};

QTEST_MAIN(TestSplash)
#include "test_splash.moc"
