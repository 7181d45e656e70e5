/*
 * Loads the real HomeScreen QML over the HomeParts services and drives it with key events. The
 * tests check the section bar, kid mode and its PIN, the update and exit dialogs, and the focus
 * rules between the bar and a section. Each test builds its own Fixture, whose constructor creates
 * the shell. load must follow, because the harness window takes the shell and the PIN host as
 * required properties. Tests that need a section install the small kSection view, written to a
 * temporary folder, through setSectionFactory for Movies, and screenshots record the named states.
 */
#include "support/fake_provider.h"
#include "ui/ui_harness.h"

#include "home_fixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

// Both QML modules that the harness imports are linked in statically and registered here.
Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_HomePlugin)

namespace {
// The loaded window holds HomeScreen bound to the shell, the shared PinDialog bound to pinHost's
// current dialog, and a DirectionalFocusNavigator whose fallback scope is the home screen.
const QByteArray kHarness = R"QML(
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
        // Back, as the application binds it: the keys nothing on screen consumed.
        Keys.onEscapePressed: shell.handleBackRequest()
    }
    PinDialog { dialog: pinHost.current }
    DirectionalFocusNavigator { fallbackScope: home }
}
)QML";

// A section screen with an entry point far from the bar button above it, and a tile right below it.
const QByteArray kSection = R"QML(
import QtQuick
import Velkaran.Ui
FocusScope {
    property var model
    property alias entryFocusItem: entry
    // Bodies that turn red at once with the focus, so a screenshot shows it without waiting.
    component Card: TvCard {
        Rectangle { anchors.fill: parent; color: parent.parent.activeFocus ? "#E50914" : "#333333" }
        Text { anchors.centerIn: parent; text: parent.parent.objectName; color: "white" }
    }
    Card { objectName: "belowTheButton"; x: 340; y: 200; width: 100; height: 60 }
    Card { id: entry; objectName: "sectionEntry"; x: 1000; y: 200; width: 200; height: 60 }
}
)QML";

// Writes kSection to Section.qml in dir and returns its file URL through view; returns false if
// the file cannot be opened. dir must outlive the section, which is loaded from it later.
bool writeSection(QTemporaryDir &dir, QUrl &view)
{
    QFile file(dir.filePath(QStringLiteral("Section.qml")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(kSection);
    view = QUrl::fromLocalFile(file.fileName());
    return true;
}

// ui is a member of the derived struct, so it is destroyed before the HomeParts services that its
// window refers to.
struct Fixture : HomeParts
{
    UiHarness ui;

    // By default no update server answers: the check fails quietly.
    explicit Fixture(const QString &updateServer = QStringLiteral("http://127.0.0.1:9"), int updateDelayMs = 4000)
    {
        // The shell exists from construction on, so setSectionFactory can be called before load.
        build(updateServer, updateDelayMs);
    }
    HomeShellModel &shellModel() { return *shell; }

    bool load()
    {
        // These names match the required properties of the harness Window.
        return ui.load(kHarness, {{QStringLiteral("shell"), QVariant::fromValue<QObject *>(shell.get())},
                                  {QStringLiteral("pinHost"), QVariant::fromValue<QObject *>(&pin)}});
    }
    // Counts the buttons tab_0 to tab_7 that exist and are visible; a missing button counts as
    // hidden.
    int visibleButtons() const
    {
        int n = 0;
        for (int i = 0; i < 8; ++i) {
            auto *b = findItem(ui.window()->contentItem(), QStringLiteral("tab_%1").arg(i));
            n += b && b->isVisible() ? 1 : 0;
        }
        return n;
    }
};
} // namespace

class TestHomeScreen : public QObject
{
    Q_OBJECT

private slots:
    void barWithEightSectionsAndFocusOnTheCurrentOne()
    {
        Fixture f;
        QVERIFY(f.load());
        // Focus starts on the first button, and all eight buttons are visible.
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("tab_0"));
        QCOMPARE(f.visibleButtons(), 8);
        auto *bar = f.ui.find<QQuickItem>(QStringLiteral("homeBar"));
        QVERIFY(bar);
        QCOMPARE(bar->height(), 72.0);
        f.ui.screenshot(QStringLiteral("home_shell"));

        // OK on a button selects its section.
        findItem(f.ui.window()->contentItem(), QStringLiteral("tab_2"))->forceActiveFocus();
        QTest::keyPress(f.ui.window(), Qt::Key_Return);
        QTest::keyRelease(f.ui.window(), Qt::Key_Return);
        QTRY_COMPARE(f.shellModel().currentSection(), 2);
        f.ui.screenshot(QStringLiteral("home_shell_movies"));

        // Fullscreen live TV must hide the whole bar.
        f.shellModel().setLiveFullscreen(true);
        QTRY_VERIFY(!bar->isVisible());
    }

    // Turning kid mode on leaves 5 of the 8 buttons visible and opens the intro. After the intro
    // is closed, Settings asks for the PIN: the wrong entry shows the error, and the fixture's PIN
    // opens Settings.
    void kidModeIntroAndFiveSections()
    {
        Fixture f;
        QVERIFY(f.load());
        auto *toggle = f.ui.find<QQuickItem>(QStringLiteral("kid_mode_toggle"));
        QVERIFY(toggle);
        toggle->forceActiveFocus();
        // Space activates the switch too (the tiles keep to OK alone).
        QTest::keyPress(f.ui.window(), Qt::Key_Space);
        QTest::keyRelease(f.ui.window(), Qt::Key_Space);
        QTRY_VERIFY(f.shellModel().kidMode());
        QTRY_COMPARE(f.visibleButtons(), 5);
        QTRY_VERIFY(f.ui.find<QObject>(QStringLiteral("kidModeIntro"))->property("opened").toBool());
        f.ui.screenshot(QStringLiteral("home_kid_mode_intro"));
        // closeIntro is called by name through the meta-object system, the way QML reaches it.
        QMetaObject::invokeMethod(f.shell.get(), "closeIntro");
        QTRY_VERIFY(!f.ui.find<QObject>(QStringLiteral("kidModeIntro"))->property("visible").toBool());

        // Settings in kid mode ask for the PIN.
        f.shellModel().selectSection(HomeShellModel::Settings);
        QTRY_VERIFY(f.ui.find<QObject>(QStringLiteral("pinDialog"))->property("opened").toBool());
        // 1234 is not the PIN given to ParentalService, so the dialog shows its error text.
        f.ui.type(QStringLiteral("1234"));
        QTRY_COMPARE(f.ui.find<QObject>(QStringLiteral("pinError"))->property("text").toString(),
                     QStringLiteral("PIN incorrecto"));
        f.ui.screenshot(QStringLiteral("home_pin_dialog"));
        // 8517 is HomeParts' PIN, so the pending selection of Settings goes through.
        f.ui.type(QStringLiteral("8517"));
        QTRY_COMPARE(f.shellModel().currentSection(), int(HomeShellModel::Settings));
        f.ui.screenshot(QStringLiteral("home_kid_mode"));
    }

    // The fake provider offers 7.3.0 (code 730), above the running 7.0.0/700, with the third
    // argument set so that the title reads as mandatory. The 50 ms delay lets the check run right
    // after load.
    void updateOfferedByTheServer()
    {
        FakeProvider provider;
        QVERIFY(provider.start());
        provider.setVersion(QStringLiteral("7.3.0"), 730, true);
        Fixture f(provider.baseUrl(), 50);
        QVERIFY(f.load());
        QTRY_VERIFY(f.ui.find<QObject>(QStringLiteral("updateDialog"))->property("opened").toBool());
        QCOMPARE(f.shellModel().updateDialog()->title(), QStringLiteral("Atualização obrigatória"));
        f.ui.screenshot(QStringLiteral("home_update_dialog"));
        QVERIFY(!f.shellModel().updateDialog()->dismiss()); // mandatory: it stays
    }

    // Down on the current Movies button goes to the section's entry point, not to the nearest tile (and
    // stays on the button while the entry cannot take the focus); Up from the section comes back to the
    // current section's button, not to whatever lies above.
    void barFocusRules()
    {
        // dir lives for the whole test, since the section view is read from it.
        QTemporaryDir dir;
        QUrl view;
        QVERIFY(writeSection(dir, view));
        Fixture f;
        // Movies now builds a ScreenModel from the written QML instead of its usual view.
        f.shellModel().setSectionFactory(HomeShellModel::Movies, [view] { return std::make_unique<ScreenModel>(view); });
        QVERIFY(f.load());
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("tab_0"));
        f.shellModel().selectSection(HomeShellModel::Movies);
        QQuickItem *entry = nullptr;
        // The section appears only after selection; the assignment inside QTRY_VERIFY keeps the
        // item once the polling finds it.
        QTRY_VERIFY((entry = findItem(f.ui.window()->contentItem(), QStringLiteral("sectionEntry"))));
        findItem(f.ui.window()->contentItem(), QStringLiteral("tab_2"))->forceActiveFocus();

        // A disabled entry cannot take the focus. Down must still be consumed rather than reach
        // belowTheButton, the tile below the bar.
        entry->setEnabled(false);
        QTest::keyClick(f.ui.window(), Qt::Key_Down); // consumed: the tile below does not take it
        // QCOMPARE instead of QTRY: the focus must not have moved at all.
        QCOMPARE(f.ui.focusedName(), QStringLiteral("tab_2"));

        entry->setEnabled(true);
        QTest::keyClick(f.ui.window(), Qt::Key_Down);
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("sectionEntry"));
        QTest::keyClick(f.ui.window(), Qt::Key_Up);
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("tab_2"));
    }

    // Back from a section shows "Início" with the focus on its button; Back there asks before leaving,
    // and Back again cancels with the focus where it was, so a third Back asks again.
    void backFromASectionAndFromTheExitQuestion()
    {
        QTemporaryDir dir;
        QUrl view;
        QVERIFY(writeSection(dir, view));
        Fixture f;
        f.shellModel().setSectionFactory(HomeShellModel::Movies, [view] { return std::make_unique<ScreenModel>(view); });
        QVERIFY(f.load());
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("tab_0"));
        findItem(f.ui.window()->contentItem(), QStringLiteral("tab_2"))->forceActiveFocus();
        // Return on tab_2 selects Movies, as in the first test.
        QTest::keyClick(f.ui.window(), Qt::Key_Return);
        QTRY_COMPARE(f.shellModel().currentSection(), int(HomeShellModel::Movies));
        QTest::keyClick(f.ui.window(), Qt::Key_Down);
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("sectionEntry"));

        // Escape reaches shell.handleBackRequest through the harness's Keys.onEscapePressed, since
        // nothing in the section consumes it.
        QTest::keyClick(f.ui.window(), Qt::Key_Escape);
        QTRY_COMPARE(f.shellModel().currentSection(), int(HomeShellModel::Home));
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("tab_0"));
        f.ui.screenshot(QStringLiteral("home_back_from_section"));

        // The same dialog object is found once and checked through open, cancel and reopen.
        auto *exit = f.ui.find<QObject>(QStringLiteral("exitDialog"));
        QTest::keyClick(f.ui.window(), Qt::Key_Escape);
        QTRY_VERIFY(exit->property("opened").toBool());
        // The question opens with the focus on its Cancel button.
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("exitCancel"));
        QTest::keyClick(f.ui.window(), Qt::Key_Escape);
        QTRY_VERIFY(!exit->property("visible").toBool());
        QVERIFY(!f.shellModel().exitDialogVisible());
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("tab_0"));
        f.ui.screenshot(QStringLiteral("home_exit_cancelled"));
        QTest::keyClick(f.ui.window(), Qt::Key_Escape);
        QTRY_VERIFY(exit->property("opened").toBool());
        // None of the three Backs made the launcher quit.
        QCOMPARE(f.launcher.quits, 0);
    }

    // Arrows at the left, right and bottom edges of a section stay in it, whatever bar item lies that
    // way; Up goes to the current section's button.
    void sectionEdgesKeepTheFocus()
    {
        QTemporaryDir dir;
        QUrl view;
        QVERIFY(writeSection(dir, view));
        Fixture f;
        f.shellModel().setSectionFactory(HomeShellModel::Movies, [view] { return std::make_unique<ScreenModel>(view); });
        QVERIFY(f.load());
        f.shellModel().selectSection(HomeShellModel::Movies);
        QQuickItem *entry = nullptr;
        QTRY_VERIFY((entry = findItem(f.ui.window()->contentItem(), QStringLiteral("sectionEntry"))));
        entry->forceActiveFocus();
        // Nothing in the section lies to the right of sectionEntry (x 1000 to 1200), so the focus
        // stays.
        QTest::keyClick(f.ui.window(), Qt::Key_Right);
        QCOMPARE(f.ui.focusedName(), QStringLiteral("sectionEntry"));
        QTest::keyClick(f.ui.window(), Qt::Key_Down);
        QCOMPARE(f.ui.focusedName(), QStringLiteral("sectionEntry"));
        // belowTheButton, at x 340 on the same row, is the section's item to the left.
        QTest::keyClick(f.ui.window(), Qt::Key_Left);
        QCOMPARE(f.ui.focusedName(), QStringLiteral("belowTheButton"));
        QTest::keyClick(f.ui.window(), Qt::Key_Left); // "Live TV" lies up and to the left
        QCOMPARE(f.ui.focusedName(), QStringLiteral("belowTheButton"));
        f.ui.screenshot(QStringLiteral("home_section_edge"));
        // Up leads to tab_2, the Movies button, although the bar focus was never placed there in
        // this test.
        QTest::keyClick(f.ui.window(), Qt::Key_Up);
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("tab_2"));
    }

    // The shared PIN dialog hands the keyboard back to the control that was focused when it opened.
    void pinDialogGivesTheFocusBack()
    {
        Fixture f;
        QVERIFY(f.load());
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("tab_0"));
        findItem(f.ui.window()->contentItem(), QStringLiteral("tab_3"))->forceActiveFocus();
        bool answered = false;
        // The dialog opens directly through the PIN host; the callback only records that an answer
        // came back.
        QCoro::connect(f.pin.showPinDialog(QStringLiteral("PIN"), QStringLiteral("PIN")), this,
                       [&](bool) { answered = true; });
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("pinField"));
        // Escape cancels, and the focus must return to tab_3, where it was before the dialog
        // opened.
        QTest::keyClick(f.ui.window(), Qt::Key_Escape);
        QTRY_VERIFY(answered);
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("tab_3"));
    }

    void exitDialog()
    {
        Fixture f;
        QVERIFY(f.load());
        f.shellModel().handleBackRequest();
        QTRY_VERIFY(f.ui.find<QObject>(QStringLiteral("exitDialog"))->property("opened").toBool());
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("exitCancel"));
        f.ui.screenshot(QStringLiteral("home_exit_dialog"));
        // Return on the focused exitCancel closes the question.
        QTest::keyPress(f.ui.window(), Qt::Key_Return);
        QTRY_VERIFY(!f.shellModel().exitDialogVisible());
    }

    // Each activation key clicks a dialog's button once: a second click would confirm twice.
    void dialogButtonsClickOncePerKey_data()
    {
        // Each row gives a dialog's objectName and the objectName of one of its buttons.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("button");
        QTest::newRow("exit: cancel") << "exitDialog" << "exitCancel";
        QTest::newRow("exit: quit") << "exitDialog" << "exitQuit";
        QTest::newRow("kid-mode intro") << "kidModeIntro" << "introOk";
        QTest::newRow("update: later") << "updateDialog" << "updateSecondary";
        QTest::newRow("update: now") << "updateDialog" << "updatePrimary";
        QTest::newRow("PIN: cancel") << "pinDialog" << "pinCancel";
        QTest::newRow("PIN: confirm") << "pinDialog" << "pinConfirm";
    }

    // For each of five activation keys, a new Fixture opens the dialog, focuses the button and
    // sends one press and release. The clicked signal must fire exactly once.
    void dialogButtonsClickOncePerKey()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, button);
        FakeProvider provider;
        QVERIFY(provider.start());
        provider.setVersion(QStringLiteral("7.3.0"), 730, false);
        // Enter is the keypad key, so it carries KeypadModifier.
        const QList<QPair<int, Qt::KeyboardModifiers>> keys{{Qt::Key_Return, Qt::NoModifier},
                                                           {Qt::Key_Enter, Qt::KeypadModifier},
                                                           {Qt::Key_Space, Qt::NoModifier},
                                                           {Qt::Key_Select, Qt::NoModifier},
                                                           {Qt::Key_Launch0, Qt::NoModifier}};
        // A new Fixture per key, so each press meets a freshly opened dialog whatever the previous
        // button did.
        for (const auto &[key, modifiers] : keys) {
            // Only the update rows use the fake provider with a 50 ms delay; it offers a newer
            // version, so the update dialog opens. The other rows keep the default server, where
            // the check fails.
            const bool update = dialog == QLatin1String("updateDialog");
            Fixture f(update ? provider.baseUrl() : QStringLiteral("http://127.0.0.1:9"), update ? 50 : 4000);
            QVERIFY(f.load());
            if (dialog == QLatin1String("exitDialog"))
                f.shellModel().handleBackRequest();
            else if (dialog == QLatin1String("kidModeIntro"))
                f.shellModel().toggleKidMode();
            else if (dialog == QLatin1String("pinDialog"))
                QCoro::connect(f.pin.showPinDialog(QStringLiteral("PIN"), QStringLiteral("PIN")), this, [](bool) {});
            QTRY_VERIFY(f.ui.find<QObject>(dialog)->property("opened").toBool());
            auto *target = findItem(f.ui.window()->contentItem(), button);
            QVERIFY(target);
            target->forceActiveFocus();
            QTRY_COMPARE(f.ui.focusedName(), button);
            // QSignalSpy counts the clicked() emissions of the focused button from the press
            // through the release.
            QSignalSpy clicks(target, SIGNAL(clicked()));
            QTest::keyPress(f.ui.window(), Qt::Key(key), modifiers);
            QTest::keyRelease(f.ui.window(), Qt::Key(key), modifiers);
            // The failure message gives the key code in hex and the number of clicks.
            QVERIFY2(clicks.count() == 1, qPrintable(QStringLiteral("key 0x%1: %2 clicks").arg(key, 0, 16).arg(clicks.count())));
        }
    }
};

// QTEST_MAIN sets up a GUI application, which the QML window needs.
QTEST_MAIN(TestHomeScreen)
#include "test_home_screen.moc"
