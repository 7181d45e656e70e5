// The real binary against the fake provider, keys only: Definições → Parental → Alterar PIN → a new
// PIN → kid mode on → the shell asks that PIN for Definições; sign-out returns to the login and the
// next start finds no line.
#include "support/e2e_run.h"
#include "support/key_driver.h"
#include "support/fake_provider.h"
#include "support/x_driver.h"

#include <QTest>

using namespace XDriver;

class TestSettingsE2e : public QObject
{
    Q_OBJECT

private slots:
    void changePinKidModeAndSignOut()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X display that ./dev test starts");
        E2eRun client;
        const QString problem = client.prepare(20, 10, 5);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        FakeProvider &provider = client.provider;
        QProcessEnvironment &env = client.env;
        env.insert(QStringLiteral("VELKARAN_SPEEDTEST_FILES"), provider.baseUrl() + QStringLiteral("/speedtest.bin"));

        QVERIFY(client.start());
        AppProcess &app = client.app;

        const KeyDriver keys{app};
        // Presses the key until the focus reaches the control (a few presses at most).
        auto moveTo = [&](const QString &keyName, const QByteArray &target) {
            for (int i = 0; i < 12 && app.focused() != target; ++i)
                if (!keys.focusMoves(keyName))
                    break;
            return keys.focusIs(target);
        };

        QVERIFY2(keys.signIn(provider.username(), provider.password()), app.out.constData());

        // The bar: right to "Definições", OK; the first section tile takes the focus.
        QVERIFY(keys.focusIs("tab_0"));
        QVERIFY2(moveTo(QStringLiteral("Right"), "tab_7"), app.focused().constData());
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(keys.focusIs("settingsSection_0"));
        screen(QStringLiteral("e2e_settings_open"));

        // "Parental" → "Alterar PIN" → a new PIN (the default one needs no check first).
        QVERIFY(moveTo(QStringLiteral("Down"), "settingsSection_2"));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(moveTo(QStringLiteral("Right"), "settingsItem_parental"));
        QVERIFY(moveTo(QStringLiteral("Down"), "settingsItem_change_pin"));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(keys.focusIs("newPinField"));
        QVERIFY(type(QStringLiteral("2468")));
        QVERIFY(keys.focusIs("confirmPinField"));
        QVERIFY(type(QStringLiteral("2468")));
        screen(QStringLiteral("e2e_settings_new_pin"));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[SETTINGS] PIN changed", 10000), app.out.constData());
        screen(QStringLiteral("e2e_settings_pin_changed"));

        // "Modo Criança" on.
        QVERIFY(keys.focusIs("settingsItem_change_pin"));
        QVERIFY(keys.focusMoves(QStringLiteral("Left")));
        QVERIFY(app.focused().startsWith("settingsSection_"));
        QVERIFY(moveTo(app.focused() < QByteArray("settingsSection_3") ? QStringLiteral("Down") : QStringLiteral("Up"),
                       "settingsSection_3"));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(moveTo(QStringLiteral("Right"), "settingsItem_kid_mode"));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[SETTINGS] kid mode on", 10000), app.out.constData());
        screen(QStringLiteral("e2e_settings_kid_mode_on"));

        // Out to "Início" and back: the shell asks for the new PIN before the settings.
        QVERIFY(keys.focusMoves(QStringLiteral("Left")));
        QVERIFY(moveTo(QStringLiteral("Up"), "settingsSection_0"));
        QVERIFY(keys.focusMoves(QStringLiteral("Up")));
        QVERIFY(app.focused().startsWith("tab_"));
        QVERIFY(moveTo(QStringLiteral("Left"), "tab_0"));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(moveTo(QStringLiteral("Right"), "tab_7"), app.focused().constData());
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(keys.focusIs("pinField"));
        screen(QStringLiteral("e2e_settings_pin_gate"));
        QVERIFY(type(QStringLiteral("2468")));
        QVERIFY(keys.focusIs("settingsSection_0"));

        // "Terminar sessão": the whole navigation goes back to the login.
        QVERIFY(keys.focusMoves(QStringLiteral("Right")));
        QVERIFY(moveTo(QStringLiteral("Down"), "settingsItem_signout"));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(keys.focusIs("signOutCancel"));
        QVERIFY(keys.focusMoves(QStringLiteral("Right")));
        QVERIFY(keys.focusIs("signOutConfirm"));
        screen(QStringLiteral("e2e_settings_sign_out"));
        const qsizetype loginsBefore = app.read().count("[NAV] open login");
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(app.waitFor("[SETTINGS] signed out", 10000), app.out.constData());
        QVERIFY(QTest::qWaitFor([&] { return app.read().count("[NAV] open login") > loginsBefore; }, 20000));
        QVERIFY(keys.focusIs("usernameField"));
        screen(QStringLiteral("e2e_settings_back_to_login"));
        QVERIFY(!app.read().contains(provider.password().toUtf8()));
        app.stop();

        // The next start finds an empty store: the login again, and the default PIN.
        AppProcess again;
        QVERIFY(again.start(QStringLiteral(VELKARAN_BINARY), env));
        auto cleanupAgain = qScopeGuard([&] { again.stop(); });
        QVERIFY2(again.waitFor("[NAV] open login", 30000), again.out.constData());
        QVERIFY(!again.read().contains("[NAV] open preloading"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsE2e)
#include "test_settings_e2e.moc"
