#include "support/fake_provider.h"
#include "support/recording_launcher.h"
#include "support/temp_store.h"
#include "ui/ui_harness.h"

#include "data/parental_service.h"
#include "data/pin_dialog_host.h"
#include "home_shell_model.h"
#include "live_tv_controller.h"
#include "maintenance/update_service.h"
#include "platform/clock.h"
#include "storage/secure_storage_helper.h"
#include "storage/storage_service.h"

#include <QNetworkAccessManager>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_HomePlugin)

namespace {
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
    HomeScreen { anchors.fill: parent; model: shell; focus: true }
    PinDialog { dialog: pinHost.current }
}
)QML";

struct Fixture
{
    TempStore temp;
    StorageService settings{*temp.storage};
    SecureStorageHelper helper{*temp.storage};
    ParentalService parental{settings, helper, QStringLiteral("8517")};
    PinDialogHost pin{parental};
    LiveTvController live;
    QNetworkAccessManager network;
    ManualClock clock;
    QTemporaryDir folder;
    RecordingLauncher launcher;
    std::unique_ptr<UpdateService> updatesService;
    std::unique_ptr<HomeShellModel> shellModel;
    UiHarness ui;

    // By default no update server answers: the check fails quietly.
    explicit Fixture(const QString &updateServer = QStringLiteral("http://127.0.0.1:9"), int updateDelayMs = 4000)
    {
        updatesService = std::make_unique<UpdateService>(
            network, clock, updateServer, UpdateService::Running{QStringLiteral("7.0.0"), QStringLiteral("700")},
            folder.path());
        HomeShellTimings timings;
        timings.updateCheckDelayMs = updateDelayMs;
        shellModel = std::make_unique<HomeShellModel>(parental, settings, pin, live, *updatesService, launcher, clock,
                                                      timings);
    }
    HomeShellModel &shell() { return *shellModel; }

    bool load()
    {
        return ui.load(kHarness, {{QStringLiteral("shell"), QVariant::fromValue<QObject *>(shellModel.get())},
                                  {QStringLiteral("pinHost"), QVariant::fromValue<QObject *>(&pin)}});
    }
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
        QTRY_COMPARE(f.shell().currentSection(), 2);
        f.ui.screenshot(QStringLiteral("home_shell_movies"));

        f.shell().setLiveFullscreen(true);
        QTRY_VERIFY(!bar->isVisible());
    }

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
        QTRY_VERIFY(f.shell().kidMode());
        QTRY_COMPARE(f.visibleButtons(), 5);
        QTRY_VERIFY(f.ui.find<QObject>(QStringLiteral("kidModeIntro"))->property("opened").toBool());
        f.ui.screenshot(QStringLiteral("home_kid_mode_intro"));
        QMetaObject::invokeMethod(f.shellModel.get(), "closeIntro");
        QTRY_VERIFY(!f.ui.find<QObject>(QStringLiteral("kidModeIntro"))->property("visible").toBool());

        // Settings in kid mode ask for the PIN.
        f.shell().selectSection(HomeShellModel::Settings);
        QTRY_VERIFY(f.ui.find<QObject>(QStringLiteral("pinDialog"))->property("opened").toBool());
        f.ui.type(QStringLiteral("1234"));
        QTRY_COMPARE(f.ui.find<QObject>(QStringLiteral("pinError"))->property("text").toString(),
                     QStringLiteral("PIN incorrecto"));
        f.ui.screenshot(QStringLiteral("home_pin_dialog"));
        f.ui.type(QStringLiteral("8517"));
        QTRY_COMPARE(f.shell().currentSection(), int(HomeShellModel::Settings));
        f.ui.screenshot(QStringLiteral("home_kid_mode"));
    }

    void updateOfferedByTheServer()
    {
        FakeProvider provider;
        QVERIFY(provider.start());
        provider.setVersion(QStringLiteral("7.3.0"), 730, true);
        Fixture f(provider.baseUrl(), 50);
        QVERIFY(f.load());
        QTRY_VERIFY(f.ui.find<QObject>(QStringLiteral("updateDialog"))->property("opened").toBool());
        QCOMPARE(f.shell().updateDialog()->title(), QStringLiteral("Atualização obrigatória"));
        f.ui.screenshot(QStringLiteral("home_update_dialog"));
        QVERIFY(!f.shell().updateDialog()->dismiss()); // mandatory: it stays
    }

    void exitDialog()
    {
        Fixture f;
        QVERIFY(f.load());
        f.shell().handleBackRequest();
        QTRY_VERIFY(f.ui.find<QObject>(QStringLiteral("exitDialog"))->property("opened").toBool());
        QTRY_COMPARE(f.ui.focusedName(), QStringLiteral("exitCancel"));
        f.ui.screenshot(QStringLiteral("home_exit_dialog"));
        QTest::keyPress(f.ui.window(), Qt::Key_Return);
        QTRY_VERIFY(!f.shell().exitDialogVisible());
    }
};

QTEST_MAIN(TestHomeScreen)
#include "test_home_screen.moc"
