/*
 * Drives the login screen end to end against a local FakeProvider. Each test builds a
 * DesktopPortal over the provider's address, or over a closed port, and registers a LoginModel
 * factory with the fixture's navigator. It then shows the window and types, clicks or calls the
 * model as a user would. Results are read from three places: the model's properties and
 * attemptFinished signal, the fixture's stored credentials and activation flag, and the text of
 * the QML items.
 */
#include "api/desktop_portal.h"
#include "data/watch_history_service.h"
#include "platform/clock.h"
#include "auth_fixture.h"
#include "login_model.h"
#include "support/fake_provider.h"

#include <QSignalSpy>

#include <stdexcept>
#include <QTcpServer>
#include <QtQml/qqmlextensionplugin.h>

// Static QML plugins must be imported explicitly so the screens' QML types resolve in this test
// binary.
Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_AuthPlugin)

namespace {

// Returns a localhost URL whose port was free a moment ago and now has no listener, so requests to
// it fail to connect instead of reaching a server.
QString closedPort()
{
    QTcpServer s;
    // With no port given, listen picks a free ephemeral port, which is read back before the socket
    // is closed.
    s.listen(QHostAddress::LocalHost);
    const auto port = s.serverPort();
    s.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// Shows the login over that portal, as the navigator would; the model of the screen shown.
LoginModel *openLogin(AuthFixture &f, DesktopPortal &portal)
{
    // The factory captures the fixture and portal by reference, so both must outlive any model the
    // navigator builds from it.
    f.navigator.registerScreen(QStringLiteral("login"),
                               [&f, &portal] { return std::make_unique<LoginModel>(portal, f.storage, f.errors); });
    // Returns nullptr when the window cannot be shown; every caller QVERIFYs the result.
    if (!f.showWindow())
        return nullptr;
    f.navigator.pushNamed(QStringLiteral("login"));
    // qobject_cast yields nullptr if the current screen is not a LoginModel.
    return qobject_cast<LoginModel *>(f.navigator.current());
}

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    // Typed with keys only: user name, Enter (to the password), password, Enter (sign in).
    void signIn_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("probeKind"); // how the provider answers the probe
        QTest::addColumn<bool>("portalsUp");
        QTest::addColumn<QString>("error");     // "" = accepted
        // These texts are compared exactly with errorText and the QML errorText item, so any
        // change to the model's wording breaks these rows.
        const QString wrong = QStringLiteral("Credenciais inválidas. Tenta novamente.");
        const QString noAnswer = QStringLiteral("Erro de ligação. Verifica a tua internet.");
        const QString empty = QStringLiteral("Preenche o utilizador e a password.");
        // Blank and whitespace-only fields give the same message, so the emptiness check runs on
        // trimmed input.
        QTest::newRow("empty fields") << "" << "" << "normal" << true << empty;
        QTest::newRow("spaces only") << "   " << "  " << "normal" << true << empty;
        // With portalsUp false, both portal addresses point at closedPort, leaving no live server
        // to fall back to.
        QTest::newRow("portals down") << "tester" << "s3cret" << "normal" << false << "Servidor indisponível. Tenta mais tarde.";
        QTest::newRow("wrong password") << "tester" << "wrong" << "normal" << true << wrong;
        // A 401 with a plain-text body counts as wrong credentials, while the 404 HTML and bare
        // 500 rows count as no answer.
        QTest::newRow("probe 401 without JSON") << "tester" << "s3cret" << "401" << true << wrong;
        QTest::newRow("probe 404 HTML") << "tester" << "s3cret" << "404" << true << noAnswer;
        // A 200 body whose user_info holds only auth: true is still rejected, so acceptance needs
        // more than that flag.
        QTest::newRow("probe auth true") << "tester" << "s3cret" << "authTrue" << true << wrong;
        QTest::newRow("probe 500") << "tester" << "s3cret" << "500" << true << noAnswer;
        // A 3000-character name must still come back as wrong credentials rather than as a
        // connection error.
        QTest::newRow("very long user name") << QString(3000, QLatin1Char('u')) << "s3cret" << "normal" << true << wrong;
        // Both fields keep their spaces in the model, but the stored line holds the trimmed
        // values, as the checks further down compare.
        QTest::newRow("accepted, spaces trimmed") << " tester " << " s3cret " << "normal" << true << "";
        // The awkward row makes these exact strings the provider's account. Acceptance therefore
        // shows that '/', '?', '#', '%', a space and non-ASCII letters reach the provider intact.
        QTest::newRow("accepted, awkward characters") << "ús/er?#" << "p% ä#?/x" << "awkward" << true << "";
    }

    void signIn()
    {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, probeKind);
        QFETCH(bool, portalsUp);
        QFETCH(QString, error);

        FakeProvider provider;
        QVERIFY(provider.start());
        // The other rows use the provider's default account, which the trimmed row shows to be
        // tester/s3cret.
        if (probeKind == QLatin1String("awkward"))
            provider.setCredentials(username, password);
        // The empty action name addresses the probe request, the same key requestCount(QString())
        // counts.
        if (probeKind == QLatin1String("401"))
            provider.setOverride(QString(), {.body = QByteArray("Unauthorized"), .contentType = QByteArray("text/plain"), .status = 401});
        if (probeKind == QLatin1String("404"))
            provider.setOverride(QString(), {.body = QByteArray("<html>Not found</html>"), .contentType = QByteArray("text/html"), .status = 404});
        if (probeKind == QLatin1String("500"))
            provider.setOverride(QString(), {.status = 500});
        if (probeKind == QLatin1String("authTrue"))
            provider.setOverride(QString(), {.body = QByteArray(R"({"user_info":{"auth":true}})")});
        const QString portalBase = portalsUp ? provider.baseUrl() : closedPort();
        // The portal is declared before the fixture, so it is destroyed after the navigator and
        // the LoginModel that refers to it.
        DesktopPortal portal(DesktopPortal::Addresses{portalBase, portalBase});

        AuthFixture f;
        LoginModel *login = openLogin(f, portal);
        QVERIFY(login);
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("usernameField")); // typing can start at once
        f.ui.type(username);
        // Enter in the user field moves focus to the password field, as the next check confirms.
        QTest::keyClick(f.ui.window(), Qt::Key_Return);
        QCOMPARE(f.ui.focusedName(), QStringLiteral("passwordField"));
        f.ui.type(password);
        // The model mirrors the typed text untrimmed.
        QCOMPARE(login->username(), username);
        QCOMPARE(login->password(), password);
        // The spy exists before the Enter press, so an emission made during that press is counted.
        QSignalSpy finished(login, &LoginModel::attemptFinished);
        QTest::keyClick(f.ui.window(), Qt::Key_Return);
        // The long timeout covers the slowest rows, such as the closed-port one.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000); // the attempt may end inside the key press

        if (error.isEmpty()) {
            QTRY_COMPARE(f.currentName(), QStringLiteral("standIn:preloading"));
            const auto line = f.storage.getCredentials().value;
            // The stored server is the provider's address.
            QCOMPARE(line.value(QStringLiteral("server")), provider.baseUrl());
            QCOMPARE(line.value(QStringLiteral("username")), username.trimmed());
            QCOMPARE(line.value(QStringLiteral("password")), password.trimmed());
            QVERIFY(f.storage.isActivated().value);
            // A successful sign-in also records credentials as the auth method.
            QCOMPARE(f.storage.readSetting(QStringLiteral("auth_method")).value.value_or(QString()), QStringLiteral("credentials"));
            return;
        }
        // On failure the model shows the message, leaves the signing-in state and activates
        // nothing.
        QCOMPARE(login->errorText(), error);
        QVERIFY(!login->signingIn());
        QVERIFY(!f.storage.isActivated().value);
        // The typed fields keep their contents.
        QCOMPARE(f.ui.find(QStringLiteral("usernameField"))->property("text").toString(), username);
        QCOMPARE(f.ui.find(QStringLiteral("passwordField"))->property("text").toString(), password);
        QCOMPARE(f.ui.find(QStringLiteral("errorText"))->property("text").toString(), error);
        // Only one row takes this screenshot.
        if (QByteArray(QTest::currentDataTag()) == "wrong password") {
            // Reveals the typed password so the screenshot shows it.
            login->togglePasswordHidden(); // the eye shows what was typed
            f.ui.screenshot(QStringLiteral("login_error"));
        }
    }

    // Something throwing inside the sign-in task (here the next screen failing to build) reaches the
    // platform-error handler, and "Entrar" works again.
    void failureInsideTheAttemptIsReportedAndEntrarComesBack()
    {
        FakeProvider provider;
        QVERIFY(provider.start());
        DesktopPortal portal(DesktopPortal::Addresses{provider.baseUrl(), provider.baseUrl()});
        AuthFixture f;
        LoginModel *login = nullptr;
        // The factory hands the built model back through login so the test can drive it directly.
        f.navigator.registerScreen(QStringLiteral("login"), [&] {
            auto m = std::make_unique<LoginModel>(portal, f.storage, f.errors);
            login = m.get();
            return m;
        });
        // Sign-in itself succeeds, and the failure comes only when the navigator builds the next
        // screen.
        f.navigator.registerScreen(QStringLiteral("preloading"), []() -> std::unique_ptr<ScreenModel> {
            throw std::runtime_error("preloading screen failed to build");
        });
        QVERIFY(f.showWindow());
        f.navigator.pushNamed(QStringLiteral("login"));
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("usernameField"));
        login->setUsername(provider.username());
        login->setPassword(provider.password());
        auto *button = f.ui.find(QStringLiteral("signInButton"));
        QVERIFY(button);
        // Two rounds show that the button works again after the first failure and that the second
        // failure is reported too.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            QSignalSpy finished(login, &LoginModel::attemptFinished);
            // mouseClick takes window coordinates, so the button's centre is mapped to the scene.
            QTest::mouseClick(f.ui.window(), Qt::LeftButton, {},
                              button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
            // QStringList::filter matches a plain substring, so the '|' is literal. Each click
            // must add exactly one such line, making the count equal the round number.
            QTRY_COMPARE_WITH_TIMEOUT(f.logLines.filter(QStringLiteral("PlatformError|preloading screen failed to build")).size(),
                                      attempt, 20000);
            QTRY_VERIFY(finished.size() >= 1);
            QVERIFY(!login->signingIn());
            QVERIFY(button->isEnabled());
            // The failed navigation leaves the login on top.
            QCOMPARE(f.navigator.current(), login);
        }
    }

    // A line the store cannot keep is not signed in: the login says so and stays. A line that signs in
    // moves the stored history's addresses to its own credentials.
    void signInAndTheStore_data()
    {
        QTest::addColumn<bool>("storeFails");
        QTest::newRow("store cannot save") << true;
        QTest::newRow("history follows the line") << false;
    }
    void signInAndTheStore()
    {
        QFETCH(bool, storeFails);
        FakeProvider provider;
        QVERIFY(provider.start());
        DesktopPortal portal(DesktopPortal::Addresses{provider.baseUrl(), provider.baseUrl()});
        AuthFixture f;
        ManualClock clock;
        WatchHistoryService history(f.secure, clock, [](const QString &) {});
        // The old URL embeds the previous user and password as path segments before the file name.
        const QString before = provider.baseUrl() + QStringLiteral("/movie/old-user/old-pw/7.mkv");
        history.saveProgress(QStringLiteral("7"), QStringLiteral("T"), {}, {}, 60, 600, WatchItemType::movie, before);
        LoginModel *login = nullptr;
        f.navigator.registerScreen(QStringLiteral("login"), [&] {
            // The history service is passed in so a successful sign-in can rewrite its stored
            // addresses.
            auto m = std::make_unique<LoginModel>(portal, f.storage, f.errors, &history);
            login = m.get();
            return m;
        });
        QVERIFY(f.showWindow());
        f.navigator.pushNamed(QStringLiteral("login"));
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("usernameField"));
        login->setUsername(provider.username());
        login->setPassword(provider.password());
        // Failure is switched on only after the fields are set, so it affects the sign-in's
        // writes.
        f.store.failWrites(storeFails);
        QSignalSpy finished(login, &LoginModel::attemptFinished);
        login->signIn();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000); // the attempt may end inside the key press
        if (storeFails) {
            QCOMPARE(login->errorText(), QStringLiteral("Não foi possível guardar. Tenta novamente."));
            QCOMPARE(f.navigator.current(), login);
            f.store.failWrites(false);
            QVERIFY(!f.storage.isActivated().value);
            // A failed save leaves the history entry untouched.
            QCOMPARE(history.getHistory().first().streamUrl, before);
            QCOMPARE(f.ui.find(QStringLiteral("errorText"))->property("text").toString(), login->errorText());
            f.ui.screenshot(QStringLiteral("login_save_failed"));
            return;
        }
        QTRY_COMPARE(f.currentName(), QStringLiteral("standIn:preloading"));
        // Only the user and password segments change. For example, /movie/old-user/old-pw/7.mkv
        // becomes /movie/<username>/<password>/7.mkv on the same base.
        QCOMPARE(history.getHistory().first().streamUrl,
                 provider.baseUrl() + QStringLiteral("/movie/") + provider.username() + QLatin1Char('/')
                     + provider.password() + QStringLiteral("/7.mkv"));
    }

    // A first server that never answers the probe and a second that accepts: the second is stored.
    void deadFirstServerFallsThrough()
    {
        FakeProvider dead, alive;
        QVERIFY(dead.start());
        QVERIFY(alive.start());
        // The dead server accepts the probe but sends no byte, so only the portal's 800 ms receive
        // limit ends it.
        dead.setOverride(QString(), {.stallAfterBytes = 0});
        DesktopPortal portal(DesktopPortal::Addresses{dead.baseUrl(), alive.baseUrl()},
                             DesktopPortal::Limits{.connect = std::chrono::milliseconds(2000),
                                                   .receive = std::chrono::milliseconds(800)});
        AuthFixture f;
        QVERIFY(openLogin(f, portal));
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("usernameField"));
        f.ui.type(alive.username());
        QTest::keyClick(f.ui.window(), Qt::Key_Return);
        f.ui.type(alive.password());
        QTest::keyClick(f.ui.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(f.currentName(), QStringLiteral("standIn:preloading"), 20000);
        QCOMPARE(f.storage.getCredentials().value.value(QStringLiteral("server")), alive.baseUrl());
        // Each server is probed once: the dead one is not retried, and the live one is asked once.
        QCOMPARE(dead.requestCount(QString()), 1);
        QCOMPARE(alive.requestCount(QString()), 1);
    }

    // Without its pictures the screen shows the plain background and the drawn logo instead.
    void missingPictures_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::newRow("pictures") << false;
        QTest::newRow("no pictures") << true;
    }
    void missingPictures()
    {
        QFETCH(bool, missing);
        FakeProvider provider;
        QVERIFY(provider.start());
        DesktopPortal portal(DesktopPortal::Addresses{provider.baseUrl(), provider.baseUrl()});
        AuthFixture f;
        QVERIFY(openLogin(f, portal));
        QTRY_VERIFY(f.currentView());
        // checkPictures returns a description of each mismatch, empty when the view matches the
        // expected case.
        const QString wrong = checkPictures(f.currentView(), missing);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        if (missing)
            f.ui.screenshot(QStringLiteral("login_no_pictures"));
    }
};

QTEST_MAIN(TestLogin)
#include "test_login.moc"
