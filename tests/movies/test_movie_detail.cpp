// The movie details screen over the fake provider, real libmpv and the real encrypted store: the play
// block from the history, resume with its banner, progress saves, key seeks, the recommendations
// overlay and the replacement by a recommendation, details that fail, a stream that fails.
#include "movies_fixture.h"

#include "playback_steps.h"

#include <QCoroTimer>

using namespace MoviesTest;

namespace {

// Puts a plain opener screen under the detail screen, so tests can check where Back lands.
struct Details
{
    Fixture f;
    ScreenNavigator nav;
    ScreenModel *opener = nullptr;
    MovieDetailScreen *screen = nullptr;

    // Starts the provider and pushes the opener, then the detail screen for the movie. It then
    // waits up to 10 s for the details to settle and returns false on timeout. An empty url means
    // the movie's own address.
    bool open(qint64 id, const QString &url = {})
    {
        if (!f.start())
            return false;
        auto first = std::make_unique<ScreenModel>(QUrl(QStringLiteral("qrc:/opener.qml")));
        opener = first.get();
        nav.push(std::move(first), 0);
        const VodStream m = f.movieRecord(id);
        auto s = std::make_unique<MovieDetailScreen>(f.services(), m, url.isEmpty() ? f.urlOf(m) : url, f.timings);
        screen = s.get();
        nav.push(std::move(s), 0);
        return QTest::qWaitFor([&] { return !screen->detailsLoading(); }, 10000);
    }
    MoviePlayback &pb() const { return *screen->playback(); }
    bool durationKnown() const
    {
        // The feature lasts one minute, so a reported length of at least 59 000 ms means the
        // engine has read it.
        return QTest::qWaitFor([&] { return pb().duration() >= 59000; }, 20000);
    }
    // History entries are keyed by the id as text, the same key the tests pass to saveProgress.
    std::optional<WatchHistoryItem> item(qint64 id) const { return f.history.getItem(QString::number(id)); }
};

} // namespace

class TestMovieDetail : public QObject
{
    Q_OBJECT

private slots:
    void halfWatchedResumesInFullScreenWithTheBanner()
    {
        Details d;
        QVERIFY(d.f.start());
        // Stores 30 of 60 seconds, halfway through, which the screen offers to resume.
        d.f.history.saveProgress(QStringLiteral("11"), QStringLiteral("Zorro"), QString(), QString(), 30, 60,
                                 WatchItemType::movie, QString());
        QVERIFY(d.open(11));
        QVERIFY(d.screen->hasProgress());
        QCOMPARE(d.screen->resumeText(), QStringLiteral("Continuar a ver — 00m30s"));
        QCOMPARE(d.screen->watchedText(), QStringLiteral("Visto até 00m30s"));
        // The first four badges come from movie 11's details. NOVO comes from its `added` being
        // two days old.
        QCOMPARE(d.screen->badges(), (QStringList{QStringLiteral("⭐ 7.5"), QStringLiteral("Aventura"),
                                                   QStringLiteral("🕐 00:01:00"), QStringLiteral("2020-05-01"),
                                                   QStringLiteral("NOVO")}));

        // OK on the player area: playback and full screen at once, from the saved point.
        d.screen->playerAreaActivated();
        QVERIFY(d.pb().started());
        QVERIFY(d.screen->fullscreen());
        // Full screen asks for landscape; leaving it, checked below, restores all orientations.
        QCOMPARE(d.f.window.requestedOrientations(), AppWindow::kLandscape);
        // While in full screen the screen refuses to be popped, so the first Back only leaves full
        // screen.
        QVERIFY(!d.screen->canPop());
        QVERIFY(d.pb().bannerVisible());
        QCOMPARE(d.pb().bannerText(), QStringLiteral("Retomado em 30s"));
        QTRY_VERIFY_WITH_TIMEOUT(d.pb().player()->position() >= 29000, 20000);
        // Saves begin once the engine reports the resumed place.
        QTRY_VERIFY_WITH_TIMEOUT(d.pb().player()->progressReady(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!d.pb().bannerVisible(), 10000);

        // Back leaves full screen first, then the screen; leaving saves the position.
        d.nav.back();
        QVERIFY(!d.screen->fullscreen());
        QCOMPARE(d.f.window.requestedOrientations(), AppWindow::kAllOrientations);
        QCOMPARE(d.nav.current(), d.screen);
        d.nav.back();
        QCOMPARE(d.nav.current(), d.opener);
        QCOMPARE(d.f.window.requestedOrientations(), AppWindow::kAllOrientations);
        // The save made on leaving is not instant from the test's view. The test waits until the
        // entry carries the engine's length in whole seconds.
        QTRY_VERIFY(d.item(11) && d.item(11)->durationSeconds == d.pb().duration() / 1000);
        const auto saved = d.item(11);
        QVERIFY2(saved->positionSeconds >= 29, qPrintable(QString::number(saved->positionSeconds)));
        QCOMPARE(saved->durationSeconds, d.pb().duration() / 1000);
    }

    void nearlyFinishedOffersOnlyPlayAndStartsInline()
    {
        Details d;
        QVERIFY(d.f.start());
        // Stores 58 of 60 seconds, close to the end. The screen then shows no resume text and
        // offers only Play.
        d.f.history.saveProgress(QStringLiteral("11"), QStringLiteral("Zorro"), QString(), QString(), 58, 60,
                                 WatchItemType::movie, QString());
        QVERIFY(d.open(11));
        QVERIFY(!d.screen->hasProgress());
        QCOMPARE(d.screen->resumeText(), QString());
        // Unlike activating the player area, Play starts inline, with no full screen and no resume
        // banner.
        d.screen->playClicked();
        QTRY_VERIFY(d.pb().started());
        QVERIFY(!d.screen->fullscreen());
        QVERIFY(!d.pb().bannerVisible());
        QVERIFY(d.durationKnown());
        // A position under 20 s proves playback began at the start and not at the stored 58 s.
        QVERIFY(d.pb().player()->position() < 20000);
    }

    // Saves begin once the resume is settled and the player has reported a position of its own:
    // until then the stored point stays. A length not known yet never replaces the stored one; with
    // nothing stored the entry shows half watched. The stream here is endless and never tells its
    // length, so the resume seek waits for it all along.
    void progressWaitsForTheResume_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("backToStart");
        QTest::newRow("nothing stored: twice the position") << false << false;
        QTest::newRow("resume still waiting: the stored point stays") << true << false;
        QTest::newRow("viewer went back to the start") << true << true;
    }
    void progressWaitsForTheResume()
    {
        QFETCH(bool, stored);
        QFETCH(bool, backToStart);
        Details d;
        // Ten minutes of waiting for a length keeps the resume seek pending for the whole test.
        d.f.timings.durationWaitMs = 600000;
        QVERIFY(d.f.start());
        if (stored)
            d.f.history.saveProgress(QStringLiteral("12"), QStringLiteral("abelha maia"), QString(), QString(), 30, 60,
                                     WatchItemType::movie, QString());
        QVERIFY(d.open(12, liveUrl(d.f.provider, 12)));
        d.screen->playClicked();
        QTRY_VERIFY(d.pb().started());
        if (backToStart) {
            QVERIFY(d.pb().bannerVisible());
            // Restarting while the banner shows settles the resume at zero, which lets saves begin
            // at once.
            d.pb().restartFromBeginning();
        }
        VodPlayer *player = d.pb().player();
        QTRY_VERIFY_WITH_TIMEOUT(player->engine() && player->engine()->position() >= 2000, 20000);
        // Zero confirms the endless stream still reports no length.
        QCOMPARE(player->duration(), qint64(0));
        // Saves are ready only when nothing was stored or the viewer restarted; a pending resume
        // keeps them off.
        QCOMPARE(player->progressReady(), !stored || backToStart);
        d.nav.back();
        const auto saved = d.item(12);
        QVERIFY(saved);
        // With the resume still pending, leaving writes nothing new, so 30 of 60 survives.
        if (stored && !backToStart) {
            QCOMPARE(saved->positionSeconds, qint64(30));
            QCOMPARE(saved->durationSeconds, qint64(60));
            return;
        }
        QVERIFY2(saved->positionSeconds >= 2 && saved->positionSeconds < 30, qPrintable(QString::number(saved->positionSeconds)));
        // For example, leaving at 3 s with nothing stored saves 3 of 6, shown as half watched.
        // With an entry stored, the unknown length of 0 does not replace 60.
        QCOMPARE(saved->durationSeconds, stored ? qint64(60) : 2 * saved->positionSeconds);
        QCOMPARE(saved->title, QStringLiteral("abelha maia"));
    }

    // The last 5 % count only on a length that can be trusted: not in the first moments of playback,
    // not on a length the details contradict.
    void recommendationsWaitForATrustedLength_data()
    {
        QTest::addColumn<QString>("detailsLength");
        QTest::addColumn<int>("trustAfterMs");
        QTest::addColumn<bool>("shown");
        // The first two rows show the overlay because the length is trusted. The third keeps trust
        // off for ten minutes, and the fourth has details claiming 7200 s against the engine's 60
        // s.
        QTest::newRow("details agree") << "00:01:00" << 0 << true;
        QTest::newRow("details give no length") << "" << 0 << true;
        QTest::newRow("first moments of playback") << "00:01:00" << 600000 << false;
        QTest::newRow("details say two hours") << "02:00:00" << 0 << false;
    }
    void recommendationsWaitForATrustedLength()
    {
        QFETCH(QString, detailsLength);
        QFETCH(int, trustAfterMs);
        QFETCH(bool, shown);
        Details d;
        QVERIFY(d.f.start());
        // Overrides the fixture's 0 ms, which trusts the length as soon as playback starts.
        d.f.player.context.vodTimings.lengthTrustAfter = std::chrono::milliseconds(trustAfterMs);
        d.f.provider.setOverride(QStringLiteral("get_vod_info"),
                                 {.body = "{\"info\":{\"duration\":\"" + detailsLength.toUtf8() + "\"},\"movie_data\":{}}"});
        QVERIFY(d.open(11));
        d.screen->playerAreaActivated();
        QVERIFY(d.durationKnown());
        // 57.5 s of 60 s is about 95.8 %, inside the last 5 %, which starts at 57 s.
        d.pb().player()->seek(57500);
        // The rule runs on every whole second the position reaches.
        QTRY_VERIFY_WITH_TIMEOUT(d.pb().position() >= 58000 || d.screen->overlayVisible(), 20000);
        if (shown)
            QTRY_VERIFY_WITH_TIMEOUT(d.screen->overlayShown(), 10000);
        else
            QVERIFY(!d.screen->overlayVisible());
    }

    void steps_data()
    {
        QTest::addColumn<QList<int>>("presses");
        QTest::addColumn<QList<int>>("stepsSeconds");
        // Twenty-five presses in one direction with the key never released.
        QList<int> held(25, 1);
        QList<int> expected;
        for (int i = 1; i <= 25; ++i)
            expected << (i <= 7 ? 10 : (i <= 23 ? 30 : 120));
        QTest::newRow("held right") << held << expected;
        // Eight presses to the right reach the 30 s step; the first press to the left starts again
        // at 10 s.
        QTest::newRow("reversing starts again") << QList<int>{1, 1, 1, 1, 1, 1, 1, 1, -1, -1}
                                                << QList<int>{10, 10, 10, 10, 10, 10, 10, 30, 10, 10};
        // 0 stands for releasing the key.
        QTest::newRow("releasing starts again") << QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 0, 1}
                                                << QList<int>{10, 10, 10, 10, 10, 10, 10, 30, 10};
    }
    void steps()
    {
        QFETCH(QList<int>, presses);
        QFETCH(QList<int>, stepsSeconds);
        PlaybackSteps::Acceleration a;
        QList<int> got;
        for (int p : presses) {
            // A 0 resets without producing a step, so the release row yields nine values for ten
            // entries.
            if (p == 0)
                a.reset();
            else
                got << int(a.nextStepMs(p) / 1000);
        }
        QCOMPARE(got, stepsSeconds);
    }

    void texts_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("next");
        // Each listed speed moves to the next one up, and 2 wraps back to 0.5. A speed not in the
        // list restarts at 0.5.
        QTest::newRow("normal") << 1.0 << "1×" << 1.25;
        QTest::newRow("half") << 0.5 << "0.5×" << 0.75;
        QTest::newRow("quarter more") << 1.25 << "1.25×" << 1.5;
        QTest::newRow("double wraps") << 2.0 << "2×" << 0.5;
        QTest::newRow("not in the list") << 0.8 << "0.8×" << 0.5;
    }
    void texts()
    {
        QFETCH(double, speed);
        QFETCH(QString, label);
        QFETCH(double, next);
        QCOMPARE(PlaybackSteps::speedLabel(speed), label);
        QCOMPARE(PlaybackSteps::nextSpeed(speed), next);
        // 307 s is 5 min 7 s, giving "05:07". 3907 s is 1 h 5 min 7 s, giving "1:05:07" with an
        // hour field in front.
        QCOMPARE(PlaybackSteps::timeText(307), QStringLiteral("05:07"));
        QCOMPARE(PlaybackSteps::timeText(3907), QStringLiteral("1:05:07"));
    }

    void arrowSeeksStayWithinTheTitle()
    {
        Details d;
        QVERIFY(d.open(11));
        d.screen->playerAreaActivated();
        QVERIFY(d.durationKnown());
        d.pb().player()->seek(5000);
        // From 5 s, Left steps back 10 s; the result, −5 s, is clamped to 0.
        QVERIFY(d.screen->fullscreenKey(Qt::Key_Left, 0, false));
        QCOMPARE(d.pb().player()->position(), qint64(0));
        d.screen->fullscreenKeyUp(Qt::Key_Left);
        d.pb().player()->seek(55000);
        // From 55 s, Right adds 10 s; 65 s lies past the end, so the position stops at the length.
        QVERIFY(d.screen->fullscreenKey(Qt::Key_Right, 0, false));
        QCOMPARE(d.pb().player()->position(), d.pb().player()->duration());
        // The Left key was released above, so only the held Right counts, and its release brings
        // the count back to 0.
        QCOMPARE(d.pb().dpadCount(), 1);
        d.screen->fullscreenKeyUp(Qt::Key_Right);
        QCOMPARE(d.pb().dpadCount(), 0);
    }

    void fullScreenKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("controlsShown");
        QTest::addColumn<bool>("onControls");
        QTest::addColumn<bool>("consumed");
        QTest::addColumn<bool>("controlsAfter");
        // A control with focus takes OK and arrows, so the screen does not consume them. Keys it
        // does not use still bring back the controls.
        QTest::newRow("OK on a control acts there") << int(Qt::Key_Return) << true << true << false << true;
        QTest::newRow("OK elsewhere toggles playback") << int(Qt::Key_Return) << false << false << true << true;
        QTest::newRow("Right on a control moves focus") << int(Qt::Key_Right) << true << true << false << true;
        QTest::newRow("Up with controls shown stays") << int(Qt::Key_Up) << true << false << true << true;
        QTest::newRow("Down with nothing to hide") << int(Qt::Key_Down) << true << false << false << true;
        QTest::newRow("another key shows the controls") << int(Qt::Key_M) << false << false << false << true;
    }
    void fullScreenKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, controlsShown);
        QFETCH(bool, onControls);
        QFETCH(bool, consumed);
        QFETCH(bool, controlsAfter);
        Details d;
        QVERIFY(d.open(11));
        d.screen->playerAreaActivated();
        QTRY_VERIFY_WITH_TIMEOUT(d.pb().playing(), 20000);
        if (!controlsShown)
            QTRY_VERIFY(!d.screen->controlsVisible());
        else if (!d.screen->controlsVisible())
            d.screen->fullscreenClicked();
        QCOMPARE(d.screen->controlsVisible(), controlsShown);
        d.screen->setControlsFocused(onControls);
        const bool wasPlaying = d.pb().playing();
        QCOMPARE(d.screen->fullscreenKey(key, 0, false), consumed);
        QCOMPARE(d.screen->controlsVisible(), controlsAfter);
        if (key == Qt::Key_Return && !onControls)
            QTRY_COMPARE(d.pb().playing(), !wasPlaying);
        // None of these keys may open the recommendations overlay.
        QVERIFY(!d.screen->overlayVisible());
    }

    void theOverlayFollowsTheLastFivePercent()
    {
        Details d;
        QVERIFY(d.open(11));
        d.screen->playerAreaActivated();
        QVERIFY(d.durationKnown());
        d.pb().player()->seek(57500);
        // Reaching the last 5 % opens the overlay by itself, so it is not marked manual.
        QTRY_VERIFY_WITH_TIMEOUT(d.screen->overlayShown(), 10000);
        QVERIFY(!d.screen->overlayManual());
        QVERIFY(!d.screen->recommendations().isEmpty());
        for (const VodStream &m : d.screen->recommendations())
            QVERIFY(m.stream_id != 11);
        // 30 s is 50 %, outside the last 5 %, so the automatic overlay closes again.
        d.pb().player()->seek(30000);
        QTRY_VERIFY(!d.screen->overlayVisible());

        // Opened with Arrow Up it stays below 93 %.
        QTRY_VERIFY(!d.screen->controlsVisible());
        QVERIFY(d.screen->fullscreenKey(Qt::Key_Up, 0, false));
        QVERIFY(d.screen->overlayShown());
        QVERIFY(d.screen->overlayManual());
        // 20 s of 60 s is about 33 %. An overlay opened by hand ignores the position rule.
        d.pb().player()->seek(20000);
        // Lets pending position events run before the check.
        QTest::qWait(0);
        QVERIFY(d.screen->overlayShown());
        // Left and Right now move between tiles; Down closes it.
        QVERIFY(!d.screen->fullscreenKey(Qt::Key_Right, 0, false));
        QVERIFY(d.screen->fullscreenKey(Qt::Key_Down, 0, false));
        QVERIFY(!d.screen->overlayVisible());
    }

    void aRecommendationReplacesTheScreen()
    {
        Details d;
        QVERIFY(d.open(11));
        // Loads the recommendations directly, without playing to the end.
        QCoro::waitFor(d.screen->_ensureRecommendationsLoaded());
        QVERIFY(!d.screen->recommendations().isEmpty());
        const qint64 next = d.screen->recommendations().first().stream_id;
        d.screen->openRecommendation(0);
        // The depth stays 2: the recommendation replaced the detail screen rather than stacking on
        // it.
        QCOMPARE(d.nav.depth(), 2);
        auto *replaced = qobject_cast<MovieDetailScreen *>(d.nav.current());
        QVERIFY(replaced);
        QCOMPARE(replaced->movie().stream_id, next);
        // The new address uses the recommendation's own id and the default .ts extension.
        QVERIFY(replaced->streamUrl().endsWith(QStringLiteral("/%1.ts").arg(next)));
        d.nav.back();
        QCOMPARE(d.nav.current(), d.opener);
    }

    void detailsThatFailStillPlay_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // The first row sends info as an empty list instead of an object; the second sends a
        // server error with no body.
        QTest::newRow("info is an empty list") << QByteArray("{\"info\":[],\"movie_data\":[]}") << 200;
        QTest::newRow("server error") << QByteArray() << 500;
    }
    void detailsThatFailStillPlay()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        Details d;
        QVERIFY(d.f.start());
        FakeProvider::Override o;
        // With no body, the override changes only the status.
        if (!body.isEmpty())
            o.body = body;
        o.status = status;
        d.f.provider.setOverride(QStringLiteral("get_vod_info"), o);
        QVERIFY(d.open(11));
        // Only NOVO remains, because it comes from the list record's `added` and not from the
        // details.
        QCOMPARE(d.screen->badges(), QStringList{QStringLiteral("NOVO")});
        QCOMPARE(d.screen->plot(), QString());
        d.screen->playClicked();
        QTRY_VERIFY_WITH_TIMEOUT(d.pb().playing(), 20000);
    }

    void aFailingStreamOffersRetry()
    {
        Details d;
        QVERIFY(d.open(13));
        // The details are already loaded, so the 404 hits only the stream request.
        d.f.provider.setOverride(QStringLiteral("/movie/"), {.status = 404});
        d.screen->playClicked();
        QTRY_VERIFY_WITH_TIMEOUT(d.pb().error(), 30000);
        // The feature must be served again before the retry, or the retry would fail the same way.
        d.f.provider.setOverride(QStringLiteral("/movie/"), {.body = featureMedia(), .contentType = "video/mp2t"});
        d.pb().retry();
        // Retry clears the error at once, before the new playback reports anything.
        QVERIFY(!d.pb().error());
        QTRY_VERIFY_WITH_TIMEOUT(d.pb().playing(), 20000);
    }
};

QTEST_GUILESS_MAIN(TestMovieDetail)
#include "test_movie_detail.moc"
