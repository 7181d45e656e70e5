/*
 * Tests the home shell model through a fixture built on HomeParts, over a fake provider reached by
 * base URL. The tests cover the Back key, pausing and resuming Live TV, kid mode behind the PIN,
 * focus redirection after arrow keys and the delayed update offer. The fixture's live callbacks
 * append "pip", "pause" and "resume" to liveCalls, so a test can compare the exact order in which
 * the shell drove live playback. PIN dialogs and the exit dialog appear only after events run, so
 * the tests wait with QTRY or qWaitFor.
 */
#include "support/fake_provider.h"

#include "home_fixture.h"
#include "home_shell_model.h"
#include "update_dialog_model.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Adds the provider and a log to HomeParts, whose members (shell, live, pin, parental, launcher,
// clock) the tests use directly.
struct Fixture : HomeParts
{
    FakeProvider provider;
    // Holds one entry per live callback in call order, for example {"resume", "pause", "resume"}.
    QStringList liveCalls;

    // A small delay, such as the 20 ms in updateOfferAfterTheDelay, lets the version check run
    // inside a test; the default of 60 000 ms is far longer than a test.
    explicit Fixture(int updateDelayMs = 60'000)
    {
        // The provider starts first because build is handed its base URL.
        provider.start();
        live.registerCallbacks([this] { liveCalls << "pip"; }, [this] { liveCalls << "pause"; },
                               [this] { liveCalls << "resume"; });
        build(provider.baseUrl(), updateDelayMs);
    }

    // Types a PIN into the dialog that is open now.
    bool enterPin(const QString &digits)
    {
        // Returns false if no PIN dialog opens within 2 s, so the caller's QVERIFY fails instead
        // of dereferencing null.
        if (!QTest::qWaitFor([&] { return pin.current() != nullptr; }, 2000))
            return false;
        pin.current()->setText(digits);
        // Lets the dialog handle the text before the caller reads its error or the kid mode state.
        QCoreApplication::processEvents();
        return true;
    }
};

// Maps each offered section to its "index": {0, 1, 2, 3, 7} in kid mode, and eight entries once it
// is off.
QList<int> offered(const HomeShellModel &shell)
{
    QList<int> out;
    for (const QVariant &v : shell.sections())
        out << v.toMap().value(QStringLiteral("index")).toInt();
    return out;
}
} // namespace

class TestHomeShell : public QObject
{
    Q_OBJECT

private slots:
    // The first Back in Movies returns to Home. The second Back only schedules the exit dialog, so
    // it is still hidden right after the call. Cancelling leaves launcher.quits at 0, and
    // confirming raises it to 1.
    void backGoesHomeThenAsksToLeave()
    {
        Fixture f;
        f.shell->selectSection(HomeShellModel::Movies);
        QVERIFY(f.shell->handleBackRequest());
        QCOMPARE(f.shell->currentSection(), int(HomeShellModel::Home));
        QVERIFY(!f.shell->exitDialogVisible());
        QVERIFY(f.shell->handleBackRequest());
        QVERIFY(!f.shell->exitDialogVisible()); // only after the key event has been handled
        QTRY_VERIFY(f.shell->exitDialogVisible());
        f.shell->cancelExit();
        QVERIFY(!f.shell->exitDialogVisible());
        QCOMPARE(f.launcher.quits, 0);
        f.shell->handleBackRequest();
        QTRY_VERIFY(f.shell->exitDialogVisible());
        f.shell->confirmExit();
        QCOMPARE(f.launcher.quits, 1);
    }

    // The second hook closes a list while one is open and returns true. The first Back is spent
    // closing that list and keeps Live TV. In full screen the bar hides, Back calls the exit hook
    // once and section changes are refused. Outside full screen Back returns to Home.
    void backInLiveTvAsksTheScreenFirst()
    {
        Fixture f;
        bool listOpen = true;
        int exits = 0;
        f.shell->setLiveHooks([&] { ++exits; }, [&] {
            if (!listOpen)
                return false;
            listOpen = false;
            return true;
        });
        f.shell->selectSection(HomeShellModel::LiveTv);
        f.shell->handleBackRequest();
        QCOMPARE(f.shell->currentSection(), int(HomeShellModel::LiveTv));
        f.shell->setLiveFullscreen(true);
        QVERIFY(!f.shell->barVisible());
        f.shell->handleBackRequest();
        QCOMPARE(exits, 1);
        f.shell->selectSection(HomeShellModel::Movies); // ignored in live full screen
        QCOMPARE(f.shell->currentSection(), int(HomeShellModel::LiveTv));
        f.shell->setLiveFullscreen(false);
        f.shell->handleBackRequest();
        QCOMPARE(f.shell->currentSection(), int(HomeShellModel::Home));
    }

    // Selecting Live TV while it is already current adds no call, so four selections yield three
    // entries. Pausing the application while live plays asks for picture in picture.
    void leavingLiveTvPausesAndReturningResumes()
    {
        Fixture f;
        f.shell->selectSection(HomeShellModel::LiveTv);
        f.shell->selectSection(HomeShellModel::Movies);
        f.shell->selectSection(HomeShellModel::LiveTv);
        f.shell->selectSection(HomeShellModel::LiveTv);
        QCOMPARE(f.liveCalls, (QStringList{"resume", "pause", "resume"}));
        f.live.setPlaying();
        f.shell->onApplicationPaused();
        QCOMPARE(f.liveCalls.last(), QStringLiteral("pip"));
    }

    // Turning kid mode on from Radio moves to Home and shows the intro the first time. A wrong PIN
    // sets the error and leaves kid mode on; "8517" turns it off.
    void kidModeSwitch()
    {
        Fixture f;
        f.shell->selectSection(HomeShellModel::Radio);
        f.shell->toggleKidMode();
        QVERIFY(f.shell->kidMode());
        QCOMPARE(f.shell->currentSection(), int(HomeShellModel::Home));
        QCOMPARE(offered(*f.shell), (QList<int>{0, 1, 2, 3, 7}));
        QVERIFY(f.shell->introVisible());
        f.shell->closeIntro();

        // Leaving kid mode needs the PIN; a wrong one changes nothing.
        f.shell->toggleKidMode();
        QVERIFY(f.enterPin(QStringLiteral("0000")));
        QCOMPARE(f.pin.current()->error(), QStringLiteral("PIN incorrecto"));
        f.pin.current()->cancel();
        QTRY_VERIFY(f.pin.current() == nullptr);
        QVERIFY(f.shell->kidMode());
        f.shell->toggleKidMode();
        QVERIFY(f.enterPin(QStringLiteral("8517")));
        QTRY_VERIFY(!f.shell->kidMode());
        QCOMPARE(f.shell->notice(), QStringLiteral("Modo Criança desactivado"));
        QCOMPARE(offered(*f.shell).size(), 8);

        // The second time only a notice.
        f.shell->toggleKidMode();
        QVERIFY(!f.shell->introVisible());
        QCOMPARE(f.shell->notice(), QStringLiteral("Modo Criança activado. Para sair pede o PIN parental."));
    }

    // With kid mode on, Settings asks for the PIN. Cancelling goes back to the section chosen
    // before (Series), and the right PIN opens Settings.
    void settingsInKidModeNeedThePin()
    {
        Fixture f;
        f.parental.setKidModeEnabled(true);
        QVERIFY(f.shell->kidMode());
        f.shell->selectSection(HomeShellModel::Series);
        f.shell->selectSection(HomeShellModel::Settings);
        QVERIFY(f.enterPin(QStringLiteral("1111")));
        f.pin.current()->cancel();
        QTRY_COMPARE(f.shell->currentSection(), int(HomeShellModel::Series));
        f.shell->selectSection(HomeShellModel::Settings);
        QVERIFY(f.enterPin(QStringLiteral("8517")));
        QTRY_COMPARE(f.shell->currentSection(), int(HomeShellModel::Settings));
        // Kid mode switched off inside the settings shows eight buttons on the way out.
        f.parental.setKidModeEnabled(false);
        f.shell->selectSection(HomeShellModel::Home);
        QCOMPARE(offered(*f.shell).size(), 8);
    }

    // After Up the shell redirects focus to the current section (Series). It gives -1 when the
    // target is already Series, when more than 400 ms have passed (401 here) or when the last key
    // was Left. Down enters a section only from the current one.
    void arrowUpLandsOnTheCurrentSection()
    {
        Fixture f;
        f.shell->selectSection(HomeShellModel::Series);
        f.shell->recordKey(Qt::Key_Up);
        QCOMPARE(f.shell->focusRedirect(true, HomeShellModel::Radio, false), int(HomeShellModel::Series));
        f.shell->recordKey(Qt::Key_Up);
        QCOMPARE(f.shell->focusRedirect(false, -1, true), int(HomeShellModel::Series));
        f.shell->recordKey(Qt::Key_Up);
        QCOMPARE(f.shell->focusRedirect(true, HomeShellModel::Series, false), -1);
        f.shell->recordKey(Qt::Key_Up);
        f.clock.advanceMs(401);
        QCOMPARE(f.shell->focusRedirect(true, HomeShellModel::Radio, false), -1);
        f.shell->recordKey(Qt::Key_Left);
        QCOMPARE(f.shell->focusRedirect(true, HomeShellModel::Radio, false), -1);
        QVERIFY(f.shell->arrowDownEntersSection(HomeShellModel::Series));
        QVERIFY(!f.shell->arrowDownEntersSection(HomeShellModel::Movies));
        QVERIFY(!f.shell->arrowDownEntersSection(HomeShellModel::Radio));
    }

    // With a 20 ms delay and version 7.5.0 the update dialog opens, and closing it clears it. In
    // live full screen the version is fetched once, yet 50 ms later there is still no dialog.
    void updateOfferAfterTheDelay()
    {
        Fixture f(20);
        f.provider.setVersion(QStringLiteral("7.5.0"), 750);
        QTRY_VERIFY(f.shell->updateDialog() != nullptr);
        QCOMPARE(f.shell->updateDialog()->title(), QStringLiteral("Nova versão disponível"));
        f.shell->closeUpdateDialog();
        QVERIFY(f.shell->updateDialog() == nullptr);

        Fixture fullscreen(20);
        fullscreen.provider.setVersion(QStringLiteral("7.5.0"), 750);
        fullscreen.shell->setLiveFullscreen(true);
        QTRY_COMPARE(fullscreen.provider.requestCount(QStringLiteral("/version.json")), 1);
        QTest::qWait(50);
        QVERIFY(fullscreen.shell->updateDialog() == nullptr);
    }
};

// Runs the tests under a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestHomeShell)
#include "test_home_shell.moc"
