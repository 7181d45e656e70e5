// The settings, category management and connection diagnosis screens in a window, driven with keys;
// each step writes a screenshot into the build tree.
#include "settings_fixture.h"
#include "ui/ui_harness.h"

#include "category_management_screen.h"
#include "speed_test_screen.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_HomePlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_SettingsPlugin)

using namespace SettingsTest;

namespace {
const QByteArray kHarness = R"QML(
import QtQuick
import QtQuick.Window
import Velkaran.Ui

Window {
    required property var nav
    required property var pinHost
    width: 1280
    height: 720
    color: "#0A0A0A"
    NavigatorView { id: stack; anchors.fill: parent; navigator: nav; focus: true }
    PinDialog { dialog: pinHost.current }
    DirectionalFocusNavigator { fallbackScope: stack.currentItem }
}
)QML";

struct ScreenFixture : Fixture
{
    UiHarness ui;
    QPointer<SettingsSection> settingsScreen;

    bool load()
    {
        if (!start())
            return false;
        if (!ui.load(kHarness, {{QStringLiteral("nav"), QVariant::fromValue<QObject *>(&navigator)},
                                {QStringLiteral("pinHost"), QVariant::fromValue<QObject *>(&pin)}}))
            return false;
        auto screen = std::make_unique<SettingsSection>(services(), timings);
        settingsScreen = screen.get();
        navigator.push(std::move(screen));
        return true;
    }

    void press(Qt::Key key)
    {
        QTest::keyPress(ui.window(), key);
        QTest::keyRelease(ui.window(), key);
    }
    // One key, then wait until the focus is on the named control.
    bool pressTo(Qt::Key key, const QString &focused)
    {
        press(key);
        return QTest::qWaitFor([&] { return ui.focusedName() == focused; }, 10000);
    }
    bool shown(const QString &name)
    {
        QQuickItem *item = findItem(ui.window()->contentItem(), name);
        QObject *popup = item ? nullptr : ui.find<QObject>(name);
        return item ? item->isVisible() : (popup && popup->property("opened").toBool());
    }
};
} // namespace

class TestSettingsScreen : public QObject
{
    Q_OBJECT

private slots:
    void settingsWithKeys()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("offscreen"))
            QSKIP("needs a display");
        ScreenFixture f;
        f.timings.messageMs = 60000;
        QVERIFY(f.load());
        QTRY_COMPARE_WITH_TIMEOUT(f.ui.focusedName(), QStringLiteral("settingsSection_0"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.settingsScreen->accountPending(), 20000);
        QTRY_VERIFY(f.shown(QStringLiteral("settingsItem_connections")));
        f.ui.screenshot(QStringLiteral("settings_account"));

        // Down twice and OK: "Parental"; Right reaches its first item.
        QVERIFY(f.pressTo(Qt::Key_Down, QStringLiteral("settingsSection_1")));
        QVERIFY(f.pressTo(Qt::Key_Down, QStringLiteral("settingsSection_2")));
        f.press(Qt::Key_Return);
        QTRY_COMPARE(f.settingsScreen->selectedSection(), int(SettingsSection::Parental));
        QVERIFY(f.pressTo(Qt::Key_Right, QStringLiteral("settingsItem_parental")));
        f.press(Qt::Key_Return);
        QTRY_VERIFY(f.shown(QStringLiteral("settingsMessage")));
        f.ui.screenshot(QStringLiteral("settings_parental_on"));
        f.settingsScreen->dismissMessage();

        // "Alterar PIN": two different entries stay in the dialog with their message.
        QVERIFY(f.pressTo(Qt::Key_Down, QStringLiteral("settingsItem_change_pin")));
        f.press(Qt::Key_Return);
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("newPinField"));
        f.ui.type(QStringLiteral("1234"));
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("confirmPinField"));
        f.ui.type(QStringLiteral("1235"));
        f.press(Qt::Key_Return);
        QTRY_VERIFY(f.shown(QStringLiteral("newPinError")));
        f.ui.screenshot(QStringLiteral("settings_new_pin_mismatch"));
        f.press(Qt::Key_Backspace);
        f.ui.type(QStringLiteral("4"));
        f.press(Qt::Key_Return);
        QTRY_VERIFY(!f.shown(QStringLiteral("newPinDialog")));
        QTRY_VERIFY(f.parental.verifyPin(QStringLiteral("1234")));
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("settingsItem_change_pin"));
        QTRY_VERIFY(f.shown(QStringLiteral("settingsMessage")));
        f.ui.screenshot(QStringLiteral("settings_pin_changed"));
        f.settingsScreen->dismissMessage();

        // "Modo Criança": the language sheet.
        f.settingsScreen->selectSection(SettingsSection::KidMode);
        findItem(f.ui.window()->contentItem(), QStringLiteral("settingsItem_kid_languages"))->forceActiveFocus();
        f.press(Qt::Key_Return);
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("sheetRow_0"));
        QVERIFY(f.settingsScreen->sheet()->selected().at(0));
        f.press(Qt::Key_Return);
        QTRY_VERIFY(!f.parental.getAllowedKidLanguages().contains(QStringLiteral("pt")));
        QCOMPARE(f.ui.focusedName(), QStringLiteral("sheetRow_0"));
        f.ui.screenshot(QStringLiteral("settings_kid_languages"));
        f.press(Qt::Key_Escape);
        QTRY_VERIFY(f.settingsScreen->sheet() == nullptr);

        for (int section : {int(SettingsSection::Playback), int(SettingsSection::Data), int(SettingsSection::Tutorial),
                            int(SettingsSection::About)}) {
            f.settingsScreen->selectSection(section);
            QTRY_VERIFY(f.settingsScreen->items()->count() > 0);
            f.ui.screenshot(QStringLiteral("settings_section_%1").arg(section));
        }
        findItem(f.ui.window()->contentItem(), QStringLiteral("settingsItem_licences"))->forceActiveFocus();
        f.press(Qt::Key_Return);
        QTRY_VERIFY(f.shown(QStringLiteral("licencesDialog")));
        f.ui.screenshot(QStringLiteral("settings_licences"));
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("licencesClose"));
        f.press(Qt::Key_Return);
        QTRY_VERIFY(!f.settingsScreen->licencesVisible());
    }

    void categoryManagementWithKeys()
    {
        ScreenFixture f;
        QVERIFY(f.load());
        QTRY_COMPARE_WITH_TIMEOUT(f.ui.focusedName(), QStringLiteral("settingsSection_0"), 10000);
        f.settingsScreen->selectSection(SettingsSection::Parental);
        findItem(f.ui.window()->contentItem(), QStringLiteral("settingsItem_parental_categories"))->forceActiveFocus();
        f.press(Qt::Key_Return);
        QTRY_COMPARE(f.navigator.depth(), 2);
        auto *screen = qobject_cast<CategoryManagementScreen *>(f.navigator.current());
        QVERIFY(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->loading(), 20000);
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("categoryTab_0"));
        // The settings below have faded out.
        QTRY_VERIFY(!findItem(f.ui.window()->contentItem(), QStringLiteral("settingsScreen"))->isVisible());
        QVERIFY(f.pressTo(Qt::Key_Down, QStringLiteral("category_0")));
        const bool before = screen->categories()->isOn(0);
        f.press(Qt::Key_Return);
        QTRY_COMPARE(screen->categories()->isOn(0), !before);
        QCOMPARE(f.ui.focusedName(), QStringLiteral("category_0"));
        f.ui.screenshot(QStringLiteral("category_management_parental"));
        f.navigator.back();
        QTRY_COMPARE(f.navigator.depth(), 1);
    }

    void speedTestWithKeys()
    {
        ScreenFixture f;
        f.timings.throughput.maxBytes = 4 * 1024 * 1024;
        QVERIFY(f.load());
        QTRY_COMPARE_WITH_TIMEOUT(f.ui.focusedName(), QStringLiteral("settingsSection_0"), 10000);
        f.settingsScreen->selectSection(SettingsSection::Data);
        QVERIFY(f.pressTo(Qt::Key_Right, QStringLiteral("settingsItem_speed_test")));
        f.press(Qt::Key_Return);
        QTRY_COMPARE(f.navigator.depth(), 2);
        auto *screen = qobject_cast<SpeedTestScreen *>(f.navigator.current());
        QVERIFY(screen);
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("speedTestStart"));
        f.ui.screenshot(QStringLiteral("speed_test_idle"));
        f.press(Qt::Key_Return);
        QTRY_VERIFY(screen->running());
        QTRY_VERIFY_WITH_TIMEOUT(!screen->running(), 60000);
        QCOMPARE(screen->status(), QStringLiteral("Teste concluído"));
        f.ui.screenshot(QStringLiteral("speed_test_done"));
    }
};

QTEST_MAIN(TestSettingsScreen)
#include "test_settings_screen.moc"
