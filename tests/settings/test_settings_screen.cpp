// The settings, category management and connection diagnosis screens in a window, driven with keys;
// each step writes a screenshot into the build tree.
#include "settings_fixture.h"
#include "ui/ui_harness.h"

#include "category_management_screen.h"
#include "home_shell_model.h"
#include "live_tv_controller.h"
#include "speed_test_screen.h"

#include <QtQml/qqmlextensionplugin.h>

// Links the QML modules statically so both harnesses can import them.
Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_HomePlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_SettingsPlugin)

using namespace SettingsTest;

namespace {
// Window of 1280×720 with the navigator's stack, the PIN dialog bound to the host's current
// dialog, and directional focus falling back to the stack's current item.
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

// The settings as the home shell shows them, under its bar, with the shell's own dialogs; Back is
// the shell's, as in the application.
const QByteArray kShellHarness = R"QML(
import QtQuick
import QtQuick.Window
import Velkaran.Ui
import Velkaran.Features.Home

Window {
    required property var shell
    required property var pinHost
    width: 1280
    height: 720
    color: "#0A0A0A"
    HomeScreen {
        id: home
        anchors.fill: parent
        model: shell
        focus: true
        Keys.onEscapePressed: shell.handleBackRequest()
    }
    PinDialog { dialog: pinHost.current }
    DirectionalFocusNavigator { fallbackScope: home }
}
)QML";

// Adds the home shell with a live controller, so the settings appear under the shell's bar with
// its dialogs and Back handling.
struct ShellFixture : Fixture
{
    LiveTvController live;
    std::unique_ptr<HomeShellModel> shell;
    // Last: the window goes before the models it shows.
    UiHarness ui;

    bool load()
    {
        if (!start())
            return false;
        HomeShellTimings shellTimings;
        shellTimings.updateCheckDelayMs = 24 * 3600 * 1000; // only the settings' own check
        shell = std::make_unique<HomeShellModel>(parental, settings, pin, live, *updates, launcher, clock, shellTimings);
        // Every time the shell shows the settings it gets a fresh section built over the fixture's
        // services and timings.
        shell->setSectionFactory(HomeShellModel::Settings,
                                 [this] { return std::make_unique<SettingsSection>(services(), timings); });
        // The property names match the window's required properties; a failed load returns false.
        return ui.load(kShellHarness, {{QStringLiteral("shell"), QVariant::fromValue<QObject *>(shell.get())},
                                       {QStringLiteral("pinHost"), QVariant::fromValue<QObject *>(&pin)}});
    }
    // qobject_cast yields null while the shell shows another section, which tests use to tell
    // whether settings are on screen.
    SettingsSection *screen() const { return qobject_cast<SettingsSection *>(shell->sectionScreen()); }
};

// Pushes the settings straight onto the navigator, without the shell.
struct ScreenFixture : Fixture
{
    UiHarness ui;
    // A QPointer, so it turns null if the navigator destroys the section.
    QPointer<SettingsSection> settingsScreen;

    bool load()
    {
        if (!start())
            return false;
        if (!ui.load(kHarness, {{QStringLiteral("nav"), QVariant::fromValue<QObject *>(&navigator)},
                                {QStringLiteral("pinHost"), QVariant::fromValue<QObject *>(&pin)}}))
            return false;
        auto screen = std::make_unique<SettingsSection>(services(), timings);
        // The raw pointer is taken before ownership moves into the navigator.
        settingsScreen = screen.get();
        navigator.push(std::move(screen));
        return true;
    }

    void press(Qt::Key key)
    {
        // A press and a release, as a real key gives.
        QTest::keyPress(ui.window(), key);
        QTest::keyRelease(ui.window(), key);
    }
    // One key, then wait until the focus is on the named control.
    bool pressTo(Qt::Key key, const QString &focused)
    {
        press(key);
        // Waits up to ten seconds for the focus to land on the named control.
        return QTest::qWaitFor([&] { return ui.focusedName() == focused; }, 10000);
    }
    bool shown(const QString &name)
    {
        // Scene items are searched under the content item and count by visibility; popups are not
        // found there, so the fallback looks the object up and reads its "opened" property.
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
        // Runs on a real display or on the offscreen platform, and is skipped otherwise.
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("offscreen"))
            QSKIP("needs a display");
        ScreenFixture f;
        f.timings.messageMs = 60000;
        QVERIFY(f.load());
        QTRY_COMPARE_WITH_TIMEOUT(f.ui.focusedName(), QStringLiteral("settingsSection_0"), 10000);
        // The account tiles are rebuilt when its details arrive, so the test waits for that before
        // checking them.
        QTRY_VERIFY_WITH_TIMEOUT(!f.settingsScreen->accountPending(), 20000);
        QTRY_VERIFY(f.shown(QStringLiteral("settingsItem_connections")));
        f.ui.screenshot(QStringLiteral("settings_account"));

        // Down twice and OK: "Parental"; Right reaches its first item.
        QVERIFY(f.pressTo(Qt::Key_Down, QStringLiteral("settingsSection_1")));
        // The third tile is the parental section; Return selects it and Right moves into its
        // items.
        QVERIFY(f.pressTo(Qt::Key_Down, QStringLiteral("settingsSection_2")));
        f.press(Qt::Key_Return);
        QTRY_COMPARE(f.settingsScreen->selectedSection(), int(SettingsSection::Parental));
        QVERIFY(f.pressTo(Qt::Key_Right, QStringLiteral("settingsItem_parental")));
        f.press(Qt::Key_Return);
        // Switching parental control on shows a message.
        QTRY_VERIFY(f.shown(QStringLiteral("settingsMessage")));
        f.ui.screenshot(QStringLiteral("settings_parental_on"));
        // Cleared so the next check sees a new message rather than this one.
        f.settingsScreen->dismissMessage();

        // "Alterar PIN": two different entries stay in the dialog with their message.
        QVERIFY(f.pressTo(Qt::Key_Down, QStringLiteral("settingsItem_change_pin")));
        f.press(Qt::Key_Return);
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("newPinField"));
        f.ui.type(QStringLiteral("1234"));
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("confirmPinField"));
        // "1235" differs from "1234", so the dialog stays open with its error.
        f.ui.type(QStringLiteral("1235"));
        f.press(Qt::Key_Return);
        QTRY_VERIFY(f.shown(QStringLiteral("newPinError")));
        f.ui.screenshot(QStringLiteral("settings_new_pin_mismatch"));
        // Backspace drops the last digit of the confirmation, and "4" makes it "1234", matching
        // the new PIN.
        f.press(Qt::Key_Backspace);
        f.ui.type(QStringLiteral("4"));
        f.press(Qt::Key_Return);
        QTRY_VERIFY(!f.shown(QStringLiteral("newPinDialog")));
        // The stored PIN is checked through the service, not the screen.
        QTRY_VERIFY(f.parental.verifyPin(QStringLiteral("1234")));
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("settingsItem_change_pin"));
        QTRY_VERIFY(f.shown(QStringLiteral("settingsMessage")));
        f.ui.screenshot(QStringLiteral("settings_pin_changed"));
        f.settingsScreen->dismissMessage();

        // "Modo Criança": the language sheet.
        f.settingsScreen->selectSection(SettingsSection::KidMode);
        // Focus is set directly rather than reached with arrow keys.
        findItem(f.ui.window()->contentItem(), QStringLiteral("settingsItem_kid_languages"))->forceActiveFocus();
        f.press(Qt::Key_Return);
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("sheetRow_0"));
        // Row 0 starts selected; Return on it takes "pt" out of the allowed kid languages and
        // keeps the focus on that row.
        QVERIFY(f.settingsScreen->sheet()->selected().at(0));
        f.press(Qt::Key_Return);
        QTRY_VERIFY(!f.parental.getAllowedKidLanguages().contains(QStringLiteral("pt")));
        QCOMPARE(f.ui.focusedName(), QStringLiteral("sheetRow_0"));
        f.ui.screenshot(QStringLiteral("settings_kid_languages"));
        // Back closes the sheet, after which the section reports no sheet.
        f.press(Qt::Key_Escape);
        QTRY_VERIFY(f.settingsScreen->sheet() == nullptr);

        // "Reprodução": the preferred subtitles; the choice closes the sheet and names itself on the tile.
        f.settingsScreen->selectSection(SettingsSection::Playback);
        QTRY_VERIFY(findItem(f.ui.window()->contentItem(), QStringLiteral("settingsItem_subtitle_language")));
        findItem(f.ui.window()->contentItem(), QStringLiteral("settingsItem_subtitle_language"))->forceActiveFocus();
        f.press(Qt::Key_Return);
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("sheetRow_0"));
        // Row 1, the second choice, is the one that sets the subtitles to "off", as the check
        // after it shows.
        f.press(Qt::Key_Down);
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("sheetRow_1"));
        f.ui.screenshot(QStringLiteral("settings_subtitle_languages"));
        f.press(Qt::Key_Return);
        QTRY_VERIFY(f.settingsScreen->sheet() == nullptr);
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("settingsItem_subtitle_language"));
        QCOMPARE(f.trackLanguages.subtitles(), QStringLiteral("off"));

        // Screenshots each remaining section, named by the section's enum value.
        for (int section : {int(SettingsSection::Playback), int(SettingsSection::Data), int(SettingsSection::Tutorial),
                            int(SettingsSection::About)}) {
            f.settingsScreen->selectSection(section);
            QTRY_VERIFY(f.settingsScreen->items()->count() > 0);
            f.ui.screenshot(QStringLiteral("settings_section_%1").arg(section));
        }
        // About is the last section selected by the loop, so its licences tile is on screen.
        findItem(f.ui.window()->contentItem(), QStringLiteral("settingsItem_licences"))->forceActiveFocus();
        f.press(Qt::Key_Return);
        QTRY_VERIFY(f.shown(QStringLiteral("licencesDialog")));
        f.ui.screenshot(QStringLiteral("settings_licences"));
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("licencesClose"));
        f.press(Qt::Key_Return);
        QTRY_VERIFY(!f.settingsScreen->licencesVisible());
    }

    // Every dialog and sheet holds the keys while it is open (arrows move inside it, nothing beneath
    // changes) and gives the focus back to the control that opened it when Back closes it.
    void dialogsHoldTheKeys_data()
    {
        QTest::addColumn<int>("section");     // the shell's section; 7 with the settings' section below
        QTest::addColumn<int>("settingsSection");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<int>("openKey");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("closeKey");
        QTest::addColumn<bool>("kidMode");
        const int ok = Qt::Key_Return;
        const int back = Qt::Key_Escape;
        // Back on the first tab opens the exit dialog, and Back closes it.
        QTest::newRow("exit") << 0 << -1 << "tab_0" << back << "exitDialog" << back << false;
        // The intro has a single button, so OK both opens and closes it.
        QTest::newRow("kid-mode intro") << 0 << -1 << "kid_mode_toggle" << ok << "kidModeIntro" << ok << false;
        // Kid mode is on from the start in this row, so the same toggle asks for the PIN first.
        QTest::newRow("PIN") << 0 << -1 << "kid_mode_toggle" << ok << "pinDialog" << back << true;
        QTest::newRow("sign-out") << 7 << int(SettingsSection::Account) << "settingsItem_signout" << ok
                                  << "signOutDialog" << back << false;
        QTest::newRow("new PIN") << 7 << int(SettingsSection::Parental) << "settingsItem_change_pin" << ok
                                 << "newPinDialog" << back << false;
        QTest::newRow("option sheet") << 7 << int(SettingsSection::KidMode) << "settingsItem_kid_languages" << ok
                                      << "optionSheet" << back << false;
        QTest::newRow("licences") << 7 << int(SettingsSection::About) << "settingsItem_licences" << ok
                                  << "licencesDialog" << back << false;
        QTest::newRow("update") << 7 << int(SettingsSection::About) << "settingsItem_check_updates" << ok
                                << "updateDialog" << back << false;
    }

    void dialogsHoldTheKeys()
    {
        QFETCH(int, section);
        QFETCH(int, settingsSection);
        QFETCH(QString, opener);
        QFETCH(int, openKey);
        QFETCH(QString, dialog);
        QFETCH(int, closeKey);
        QFETCH(bool, kidMode);
        ShellFixture f;
        // The provider announces 7.3.0 (730), newer than the running 7.0.0, so the update check
        // has an update to show.
        f.provider.setVersion(QStringLiteral("7.3.0"), 730, false);
        // Set before loading, so the shell starts in kid mode.
        f.parental.setKidModeEnabled(kidMode);
        QVERIFY(f.load());
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("tab_0"));
        // Section 0 rows use controls of the shell itself; the others open the settings (section
        // 7) and pick the settings section from the row.
        if (section != 0) {
            f.shell->selectSection(section);
            QTRY_VERIFY(f.screen());
            QTRY_VERIFY_WITH_TIMEOUT(!f.screen()->loading(), 20000);
            // The account's tiles are made again when its details arrive.
            QTRY_VERIFY_WITH_TIMEOUT(!f.screen()->accountPending(), 20000);
            QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("settingsSection_0"));
            f.screen()->selectSection(settingsSection);
        }
        QQuickItem *from = nullptr;
        // The assignment sits inside the retry, so the lookup is repeated until the opener exists
        // and is visible.
        QTRY_VERIFY((from = findItem(f.ui.window()->contentItem(), opener)) && from->isVisible());
        from->forceActiveFocus();
        QTRY_COMPARE(f.ui.focusedName(), opener);

        QTest::keyClick(f.ui.window(), Qt::Key(openKey));
        // The shell and the settings each have an update dialog: the one that opened.
        auto openedPopup = [&]() -> QObject * {
            const auto all = f.ui.root->findChildren<QObject *>(dialog);
            for (QObject *o : all)
                if (o->property("opened").toBool())
                    return o;
            return nullptr;
        };
        QObject *popup = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((popup = openedPopup()), 10000);
        // The parent of the popup's content item is the popup's own visual item, the root that
        // inside() compares focus against.
        auto *popupItem = popup->property("contentItem").value<QQuickItem *>()->parentItem();
        auto inside = [&] {
            QQuickItem *focused = f.ui.window()->activeFocusItem();
            return focused && (focused == popupItem || popupItem->isAncestorOf(focused));
        };
        QTRY_VERIFY(inside());
        // Recorded before the arrows so the checks can prove nothing under the dialog changed.
        const int shownSection = f.shell->currentSection();
        const int shownSettings = f.screen() ? f.screen()->selectedSection() : -1;
        // Six arrows, covering all four directions with two repeats; each must leave the focus
        // inside the dialog.
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left}) {
            QTest::keyClick(f.ui.window(), key);
            // The failure message gives the key in hex and the control that got the focus.
            QVERIFY2(inside(), qPrintable(QStringLiteral("key 0x%1 left the dialog for %2").arg(key, 0, 16).arg(f.ui.focusedName())));
        }
        QVERIFY(popup->property("opened").toBool());
        QCOMPARE(f.shell->currentSection(), shownSection);
        QCOMPARE(f.screen() ? f.screen()->selectedSection() : -1, shownSettings);
        f.ui.screenshot(QStringLiteral("dialog_holds_keys_") + dialog);

        // Back (or OK on the single button) closes it; the opener has the focus again.
        QTest::keyClick(f.ui.window(), Qt::Key(closeKey));
        // Waits until the popup is no longer visible, not just until it stops reporting opened.
        QTRY_VERIFY(!popup->property("visible").toBool());
        QTRY_COMPARE(f.ui.focusedName(), opener);
        QCOMPARE(f.shell->currentSection(), shownSection);
    }

    void categoryManagementWithKeys()
    {
        ScreenFixture f;
        QVERIFY(f.load());
        QTRY_COMPARE_WITH_TIMEOUT(f.ui.focusedName(), QStringLiteral("settingsSection_0"), 10000);
        f.settingsScreen->selectSection(SettingsSection::Parental);
        findItem(f.ui.window()->contentItem(), QStringLiteral("settingsItem_parental_categories"))->forceActiveFocus();
        f.press(Qt::Key_Return);
        // Depth 2 means the category screen was pushed over the settings.
        QTRY_COMPARE(f.navigator.depth(), 2);
        auto *screen = qobject_cast<CategoryManagementScreen *>(f.navigator.current());
        QVERIFY(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->loading(), 20000);
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("categoryTab_0"));
        // The settings below have faded out.
        QTRY_VERIFY(!findItem(f.ui.window()->contentItem(), QStringLiteral("settingsScreen"))->isVisible());
        QVERIFY(f.pressTo(Qt::Key_Down, QStringLiteral("category_0")));
        // The first row's state is read first because its initial value depends on the catalogue.
        const bool before = screen->categories()->isOn(0);
        f.press(Qt::Key_Return);
        QTRY_COMPARE(screen->categories()->isOn(0), !before);
        QCOMPARE(f.ui.focusedName(), QStringLiteral("category_0"));
        f.ui.screenshot(QStringLiteral("category_management_parental"));
        // Popping returns to the settings alone.
        f.navigator.back();
        QTRY_COMPARE(f.navigator.depth(), 1);
    }

    void speedTestWithKeys()
    {
        ScreenFixture f;
        // Caps the throughput test at 4 × 1024 × 1024 = 4,194,304 bytes so it ends quickly against
        // the local provider.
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
        // First waits for the run to start, then up to a minute for it to finish.
        QTRY_VERIFY(screen->running());
        QTRY_VERIFY_WITH_TIMEOUT(!screen->running(), 60000);
        QCOMPARE(screen->status(), QStringLiteral("Teste concluído"));
        f.ui.screenshot(QStringLiteral("speed_test_done"));
    }
};

// Needs the full GUI application, since it shows windows and sends keys to them.
QTEST_MAIN(TestSettingsScreen)
#include "test_settings_screen.moc"
