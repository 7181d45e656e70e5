// The full-screen player over real libmpv: live or on-demand from the stream's duration, the key
// seeks and their bounds, the resume point, the focus rule of the overlay, a failing stream.
#include "movies_fixture.h"

#include "player_screen.h"

using namespace MoviesTest;

namespace {

// Bundles the fixture, a navigator and the screen under test.
struct Player
{
    Fixture f;
    ScreenNavigator nav;
    // Not owning: nav owns the screen once it is pushed, so the pointer is only valid while the
    // screen stays on the stack.
    PlayerScreen *screen = nullptr;

    bool open(const QString &address, std::optional<qint64> startSeconds = std::nullopt)
    {
        // An opener screen goes underneath first, so back() has a screen to return to.
        nav.push(std::make_unique<ScreenModel>(QUrl(QStringLiteral("qrc:/opener.qml"))), 0);
        PlayerScreenTimings timings;
        // Shortened so the overlay's auto-hide takes effect quickly in tests.
        timings.controlsHideMs = 300;
        auto s = std::make_unique<PlayerScreen>(PlayerScreenServices{f.player.context, f.window, f.channels},
                                                PlayerScreenArgs{address, QStringLiteral("Zorro"), QString(), startSeconds},
                                                timings);
        // The pointer is taken before the move, because s is empty afterwards.
        screen = s.get();
        nav.push(std::move(s), 0);
        // Always true, so wrapping the call in QVERIFY never fails here.
        return true;
    }
    QString movie() const { return movieUrl(f.provider, QStringLiteral("11.ts")); }
};

} // namespace

class TestPlayerScreen : public QObject
{
    Q_OBJECT

private slots:
    // A stream that plays without telling its length (an endless live channel) is live.
    void liveOrOnDemandFromTheDuration_data()
    {
        QTest::addColumn<bool>("live");
        QTest::newRow("no duration") << true;
        QTest::newRow("movie") << false;
    }
    void liveOrOnDemandFromTheDuration()
    {
        QFETCH(bool, live);
        Player p;
        QVERIFY(p.f.start());
        QVERIFY(p.open(live ? liveUrl(p.f.provider) : p.movie()));
        if (live) {
            // A live stream has no duration to wait for, so the test waits until the position has
            // advanced instead.
            QTRY_VERIFY_WITH_TIMEOUT(p.screen->playing() && p.screen->position() > 0, 20000);
            QVERIFY(p.screen->isLive());
            QCOMPARE(p.screen->duration(), qint64(0));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(p.screen->playing(), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(!p.screen->isLive(), 20000);
            // 59000 ms is the length the sample title is expected to have at least. durationText
            // should match timeText of whole seconds, for example 61000 ms gives 61.
            QTRY_VERIFY_WITH_TIMEOUT(p.screen->duration() >= 59000, 20000);
            QCOMPARE(p.screen->durationText(), PlaybackSteps::timeText(p.screen->duration() / 1000));
        }
        QVERIFY(p.f.port.calls.contains(QStringLiteral("fullScreen=1")));
        // Popping the screen should release its keep-awake hold and leave full screen.
        p.nav.back();
        QCOMPARE(p.f.player.keepAwake.holders(), 0);
        QVERIFY(!p.f.port.isFullScreen());
    }

    void keySeeksStayWithinTheTitle()
    {
        Player p;
        QVERIFY(p.f.start());
        QVERIFY(p.open(p.movie()));
        QTRY_VERIFY_WITH_TIMEOUT(p.screen->duration() >= 59000, 20000);
        // The seek goes straight to the player, so it does not count as a key seek.
        p.screen->player()->seek(5000);
        QTRY_COMPARE(p.screen->position() / 1000, qint64(5));
        // From 5 s, a single Left step landing exactly on 0 shows the step is clamped at the start
        // of the title.
        QVERIFY(p.screen->key(Qt::Key_Left, 0, false));
        QCOMPARE(p.screen->position(), qint64(0));
        p.screen->keyUp(Qt::Key_Left);
        // Seven Right steps are enough to pass the end, and the position must stop exactly at the
        // duration.
        for (int i = 0; i < 7; ++i)
            QVERIFY(p.screen->key(Qt::Key_Right, 0, true));
        QCOMPARE(p.screen->position(), p.screen->duration());
        QVERIFY(p.screen->controlsVisible());
    }

    void startsAtTheResumePoint()
    {
        Player p;
        QVERIFY(p.f.start());
        // The title resumes at 40 s. Waiting for at least 41000 ms shows playback began there and
        // moved forward.
        QVERIFY(p.open(p.movie(), 40));
        QTRY_VERIFY_WITH_TIMEOUT(p.screen->playing() && p.screen->duration() > 0
                                     && p.screen->player()->position() >= 41000, 30000);
    }

    // A resume point past the end of the title and the forward step near it both stop at its end.
    void seeksStopAtTheEnd()
    {
        {
            Player p;
            QVERIFY(p.f.start());
            QVERIFY(p.open(p.movie()));
            QTRY_VERIFY_WITH_TIMEOUT(p.screen->duration() >= 59000, 20000);
            p.screen->player()->seek(55000);
            QTRY_COMPARE(p.screen->position() / 1000, qint64(55));
            // From 55 s, one forward step would pass the end, so it must stop exactly at the
            // duration.
            p.screen->skip(1);
            QCOMPARE(p.screen->player()->position(), p.screen->duration());
        }
        Player p;
        QVERIFY(p.f.start());
        // A 500 s resume point lies beyond the title, so the player should settle between 50000 ms
        // and the duration.
        QVERIFY(p.open(p.movie(), 500));
        QTRY_VERIFY_WITH_TIMEOUT(p.screen->duration() >= 59000, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(p.screen->player()->position() >= 50000, 20000);
        QVERIFY2(p.screen->player()->position() <= p.screen->duration(),
                 qPrintable(QString::number(p.screen->player()->position())));
    }

    void withTheFocusOnAButtonKeysGoToIt()
    {
        Player p;
        QVERIFY(p.f.start());
        QVERIFY(p.open(p.movie()));
        QTRY_VERIFY_WITH_TIMEOUT(p.screen->playing(), 20000);
        // The overlay has to be visible before its buttons can take focus.
        if (!p.screen->controlsVisible())
            p.screen->clicked();
        p.screen->setControlsFocused(true);
        // While a button has focus, both keys are left to it. The screen returns false, does not
        // pause and counts no seek.
        QVERIFY(!p.screen->key(Qt::Key_Return, 0, false));
        QVERIFY(!p.screen->key(Qt::Key_Right, 0, false));
        // Lets queued events run before the checks.
        QTest::qWait(0);
        QVERIFY(p.screen->playing());
        QCOMPARE(p.screen->seekCount(), 0);
        p.screen->setControlsFocused(false);
        QVERIFY(p.screen->key(Qt::Key_Return, 0, false));
        // With the focus back on the picture, Return toggles pause.
        QTRY_VERIFY(!p.screen->playing());
    }

    void aFailingStreamOffersRetry()
    {
        Player p;
        QVERIFY(p.f.start());
        // The stream answers 404 for every request until the override is replaced.
        p.f.provider.setOverride(QStringLiteral("/movie/"), {.status = 404});
        p.nav.push(std::make_unique<ScreenModel>(QUrl(QStringLiteral("qrc:/opener.qml"))), 0);
        // No timings are passed here, so the screen uses its defaults.
        auto s = std::make_unique<PlayerScreen>(PlayerScreenServices{p.f.player.context, p.f.window, p.f.channels},
                                                PlayerScreenArgs{p.movie(), QStringLiteral("Zorro"), QString(), std::nullopt});
        PlayerScreen *screen = s.get();
        p.nav.push(std::move(s), 0);
        QTRY_VERIFY_WITH_TIMEOUT(screen->error(), 30000);
        p.f.provider.setOverride(QStringLiteral("/movie/"), {.body = featureMedia(), .contentType = "video/mp2t"});
        screen->retry();
        // retry() clears the error at once, before the new load has finished.
        QVERIFY(!screen->error());
        QTRY_VERIFY_WITH_TIMEOUT(screen->playing(), 20000);
    }
};

QTEST_GUILESS_MAIN(TestPlayerScreen)
#include "test_player_screen.moc"
