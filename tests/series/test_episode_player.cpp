// The episode player's rules without a window: resume offer, saving, the end of an episode and what
// follows it, keys and the season overlay. Playback is real libmpv on the provider's 5-second episode.
#include "series_fixture.h"

#include <QSignalSpy>

using namespace SeriesTest;

namespace {

// Series 13 "Zebra": two episodes of season 1; 12 "Mistura": four seasons.
EpisodePlayerArgs argsFor(Fixture &f, qint64 seriesId, const QString &episodeId)
{
    const SeriesDetail detail = QCoro::waitFor(f.xtream.getSeriesDetail(seriesId));
    const QList<Episode> playlist = SeriesEpisodes::playlist(detail);
    SeriesStream s;
    s.series_id = seriesId;
    s.name = seriesId == 12 ? QStringLiteral("Mistura") : QStringLiteral("Zebra");
    s.cover = QStringLiteral("http://img/cover.png");
    return EpisodePlayerArgs::make(s, playlist, playlist.at(SeriesEpisodes::indexOf(playlist, episodeId)),
                                   f.xtream.credentials());
}

EpisodePlayerScreen *push(Fixture &f, const EpisodePlayerArgs &args)
{
    f.navigator.push(std::make_unique<EpisodePlayerScreen>(f.services(), args), 0);
    return f.playerScreen();
}

// A screen that is not opened: its key rules run on reported positions without a player stream.
std::unique_ptr<EpisodePlayerScreen> unopened(Fixture &f, const EpisodePlayerArgs &args)
{
    return std::make_unique<EpisodePlayerScreen>(f.services(), args);
}

// An opened screen whose episode has begun to play, paused at once: its rules then run on the
// positions and durations a test reports.
EpisodePlayerScreen *begun(Fixture &f, const EpisodePlayerArgs &args)
{
    EpisodePlayerScreen *screen = push(f, args);
    if (!QTest::qWaitFor([&] { return screen->player()->progressReady() && screen->player()->duration() > 0; }, 20000))
        return nullptr;
    screen->player()->pause();
    if (!QTest::qWaitFor([&] { return !screen->playing(); }, 10000))
        return nullptr;
    return screen;
}

} // namespace

class TestEpisodePlayer : public QObject
{
    Q_OBJECT

private slots:
    // Only an item between 5 % and 95 % is offered; the dialog names the label and the progress.
    void resumeOffer_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<bool>("offered");
        QTest::newRow("3 %") << qint64(3) << false;
        QTest::newRow("50 %") << qint64(50) << true;
        QTest::newRow("97 %") << qint64(97) << false;
    }
    void resumeOffer()
    {
        QFETCH(qint64, position);
        QFETCH(bool, offered);
        Fixture f;
        QVERIFY(f.start());
        const EpisodePlayerArgs args = argsFor(f, 13, QStringLiteral("1301"));
        f.history.saveProgress(args.historyId, args.seriesName, args.label, {}, position, 100, WatchItemType::episode, {});
        EpisodePlayerScreen *screen = push(f, args);
        QTRY_VERIFY_WITH_TIMEOUT(screen->durationSeconds() > 0, 20000);
        if (offered)
            QTRY_VERIFY(screen->resumeVisible());
        else
            QVERIFY(!screen->resumeVisible());
        if (offered) {
            QCOMPARE(screen->resumeText(), QStringLiteral("T1 E1 — paraste em 00m50s."));
            QCOMPARE(screen->resumeContinueText(), QStringLiteral("Continuar — 00m50s"));
            screen->resumeFromStart();
            QVERIFY(!screen->resumeVisible());
        }
    }

    // Saving: nothing before anything is known; twice the position when no duration was reported.
    void savedProgress_data()
    {
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("savedDuration");
        QTest::newRow("known duration") << qint64(100) << qint64(30) << qint64(100);
        QTest::newRow("never reported") << qint64(0) << qint64(30) << qint64(60);
        QTest::newRow("nothing known") << qint64(0) << qint64(0) << qint64(-1);
    }
    void savedProgress()
    {
        QFETCH(qint64, duration);
        QFETCH(qint64, position);
        QFETCH(qint64, savedDuration);
        Fixture f;
        f.timings.progressSaveMs = 600000;
        QVERIFY(f.start());
        const EpisodePlayerArgs args = argsFor(f, 13, QStringLiteral("1301"));
        EpisodePlayerScreen *screen = begun(f, args);
        QVERIFY(screen);
        screen->onDuration(duration);
        screen->onPosition(position);
        screen->saveProgress();
        const auto item = f.history.getItem(args.historyId);
        QCOMPARE(item.has_value(), savedDuration >= 0);
        if (item) {
            QCOMPARE(item->durationSeconds, savedDuration);
            QCOMPARE(item->positionSeconds, position);
            QCOMPARE(item->title, QStringLiteral("Zebra"));
            QCOMPARE(item->subtitle, QStringLiteral("T1 E1"));
            QCOMPARE(item->imageUrl, QStringLiteral("http://img/cover.png"));
            QCOMPARE(item->type, WatchItemType::episode);
            QCOMPARE(item->streamUrl, args.address);
        }
    }

    // The next button at 95 %, the end screen at 99 % (also after a jump past 95 %), and neither for
    // the last episode or an episode that is not in the list.
    void endOfEpisode_data()
    {
        QTest::addColumn<QString>("episode");
        QTest::addColumn<QList<qint64>>("positions");
        QTest::addColumn<bool>("nextButton");
        QTest::addColumn<bool>("endScreen");
        QTest::addColumn<bool>("ended");
        QTest::newRow("95 %") << "1301" << QList<qint64>{50, 95} << true << false << false;
        QTest::newRow("99 % after 95 %") << "1301" << QList<qint64>{95, 99} << false << true << true;
        QTest::newRow("jump to 99 %") << "1301" << QList<qint64>{50, 99} << false << true << true;
        QTest::newRow("last episode") << "1302" << QList<qint64>{95, 99} << false << false << true;
        QTest::newRow("not in the list") << "" << QList<qint64>{95, 99} << false << false << true;
    }
    void endOfEpisode()
    {
        QFETCH(QString, episode);
        QFETCH(QList<qint64>, positions);
        QFETCH(bool, nextButton);
        QFETCH(bool, endScreen);
        QFETCH(bool, ended);
        Fixture f;
        QVERIFY(f.start());
        EpisodePlayerArgs args = argsFor(f, 13, episode.isEmpty() ? QStringLiteral("1301") : episode);
        if (episode.isEmpty())
            args.index = SeriesEpisodes::indexOf(args.episodes, QStringLiteral("missing"));
        EpisodePlayerScreen *screen = begun(f, args);
        QVERIFY(screen);
        screen->onDuration(100);
        for (qint64 p : positions)
            screen->onPosition(p);
        QCOMPARE(screen->nextButtonVisible(), nextButton);
        QCOMPARE(screen->endScreenVisible(), endScreen);
        QCOMPARE(screen->ended(), ended);
        QCOMPARE(screen->countdownRunning(), endScreen);
        if (endScreen) {
            QCOMPARE(screen->nextTitle(), QStringLiteral("Dois"));
            QCOMPARE(screen->nextLabel(), QStringLiteral("T1 E2"));
            QCOMPARE(screen->countdownText(), QStringLiteral("Reproduzir agora (5)"));
        }
    }

    // The countdown button and the screen's own timer end together: one next episode, whose stream is asked for.
    void countdownAndTimerRaceToOneNextEpisode()
    {
        Fixture f;
        f.timings.nextEpisodeMs = 5 * f.timings.countdownTickMs;
        QVERIFY(f.start());
        EpisodePlayerScreen *first = push(f, argsFor(f, 13, QStringLiteral("1301")));
        QPointer<EpisodePlayerScreen> guard(first);
        QTRY_VERIFY_WITH_TIMEOUT(first->durationSeconds() > 0, 20000);
        const int streamsBefore = f.provider.requestCount(QStringLiteral("/series/"));
        QSignalSpy replaced(&f.navigator, &ScreenNavigator::replaceRequested);
        bool timersLeftRunning = true;
        connect(&f.navigator, &ScreenNavigator::replaceRequested, this,
                [&] { timersLeftRunning = guard && guard->countdownRunning(); });
        first->onPosition(first->durationSeconds());
        QVERIFY(first->endScreenVisible());
        QTRY_COMPARE_WITH_TIMEOUT(replaced.count(), 1, 10000);
        QVERIFY(!timersLeftRunning);
        EpisodePlayerScreen *next = f.playerScreen();
        QVERIFY(next && next != first);
        QCOMPARE(next->args().index, 1);
        QCOMPARE(next->label(), QStringLiteral("T1 E2"));
        QCOMPARE(next->args().historyId, QStringLiteral("13_1_2"));
        QCOMPARE(f.navigator.depth(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(f.provider.requestCount(QStringLiteral("/series/")) > streamsBefore, 20000);
        QVERIFY(f.provider.lastTarget(QStringLiteral("/series/")).endsWith("/1302.ts"));
        // The first episode saved its progress on the way out.
        QVERIFY(f.history.getItem(QStringLiteral("13_1_1")).has_value());
    }

    // "Cancelar" stops the countdown and closes the player.
    void cancelClosesThePlayer()
    {
        Fixture f;
        f.timings.nextEpisodeMs = 60000;
        f.timings.countdownTickMs = 60000;
        QVERIFY(f.start());
        EpisodePlayerScreen *screen = begun(f, argsFor(f, 13, QStringLiteral("1301")));
        QVERIFY(screen);
        screen->onDuration(100);
        screen->onPosition(99);
        QVERIFY(screen->countdownRunning());
        screen->cancelEnd();
        QCOMPARE(f.navigator.depth(), 1);
        QVERIFY(!screen->isShown());
    }

    // The whole 5-second episode plays to its end and the next one starts by itself.
    void playsToTheEndAndOn()
    {
        Fixture f;
        QVERIFY(f.start());
        EpisodePlayerScreen *first = push(f, argsFor(f, 13, QStringLiteral("1301")));
        QTRY_VERIFY_WITH_TIMEOUT(first->endScreenVisible(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(f.playerScreen() && f.playerScreen()->args().index == 1, 20000);
        EpisodePlayerScreen *last = f.playerScreen();
        QTRY_VERIFY_WITH_TIMEOUT(last->ended(), 30000);
        QVERIFY(!last->endScreenVisible());
        QVERIFY(!last->countdownRunning());
        QCOMPARE(f.playerScreen(), last);
    }

    // While the resume offer is unanswered the episode plays from its start, yet the stored point
    // stays, also when the viewer leaves; choosing the start lets the saves begin.
    void theStoredPointWaitsForTheAnswer_data()
    {
        QTest::addColumn<bool>("fromStart");
        QTest::newRow("unanswered") << false;
        QTest::newRow("from the start") << true;
    }
    void theStoredPointWaitsForTheAnswer()
    {
        QFETCH(bool, fromStart);
        Fixture f;
        QVERIFY(f.start());
        const EpisodePlayerArgs args = argsFor(f, 13, QStringLiteral("1301"));
        f.history.saveProgress(args.historyId, args.seriesName, args.label, {}, 50, 100, WatchItemType::episode, {});
        EpisodePlayerScreen *screen = push(f, args);
        QTRY_VERIFY(screen->resumeVisible());
        if (fromStart)
            screen->resumeFromStart();
        QTRY_VERIFY_WITH_TIMEOUT(screen->positionSeconds() >= 1 && screen->durationSeconds() > 0, 20000);
        const qint64 length = screen->durationSeconds();
        screen->closeScreen();
        const auto item = f.history.getItem(args.historyId);
        QVERIFY(item);
        if (fromStart) {
            QVERIFY2(item->positionSeconds >= 1 && item->positionSeconds < 5, qPrintable(QString::number(item->positionSeconds)));
            QCOMPARE(item->durationSeconds, length);
        } else {
            QCOMPARE(item->positionSeconds, qint64(50));
            QCOMPARE(item->durationSeconds, qint64(100));
        }
    }

    // The next button and the end wait for a length the episode's details do not contradict; the
    // stream's own end still ends it.
    void aContradictedLengthWaitsForTheRealEnd()
    {
        Fixture f;
        QVERIFY(f.start());
        EpisodePlayerArgs args = argsFor(f, 13, QStringLiteral("1301"));
        args.episode.info.duration = QStringLiteral("00:45:00");
        EpisodePlayerScreen *screen = begun(f, args);
        QVERIFY(screen);
        screen->onPosition(screen->durationSeconds());
        QVERIFY(!screen->nextButtonVisible());
        QVERIFY(!screen->ended());
        screen->player()->play();
        QTRY_VERIFY_WITH_TIMEOUT(screen->endScreenVisible(), 20000);
    }

    // Up with the controls shown only keeps them up; once hidden, Up opens the overlay and Down closes
    // it; arrows inside the overlay are left to its tiles; held Left from 00:20 stops at 00:00.
    void keys()
    {
        Fixture f;
        f.timings.controlsHideMs = 60000;
        QVERIFY(f.start());
        auto screen = unopened(f, argsFor(f, 12, QStringLiteral("1101")));
        QVERIFY(screen->controlsVisible());
        QVERIFY(screen->key(Qt::Key_Up, false, false, true));
        QVERIFY(!screen->overlayVisible());
        screen->clicked(); // hides the controls
        QVERIFY(!screen->controlsVisible());
        QVERIFY(screen->key(Qt::Key_Up, false, false, true));
        QVERIFY(screen->overlayVisible());
        QVERIFY(!screen->key(Qt::Key_Right, false, false, false));
        QVERIFY(!screen->key(Qt::Key_Return, false, false, false));
        QVERIFY(screen->key(Qt::Key_Down, false, false, false));
        QVERIFY(!screen->overlayVisible());

        screen->onDuration(100);
        screen->onPosition(20);
        QList<qint64> seen;
        for (int i = 0; i < 4; ++i) {
            QVERIFY(screen->key(Qt::Key_Left, false, i > 0, true));
            seen << screen->positionSeconds();
        }
        QCOMPARE(seen, (QList<qint64>{10, 0, 0, 0}));
        QVERIFY(screen->controlsVisible());
        // With the controls up and the focus on a control, the key belongs to that control.
        QVERIFY(!screen->key(Qt::Key_Left, false, false, false));
        QCOMPARE(screen->positionSeconds(), 0);
    }

    // The resume question holds the keys: arrows and Up do nothing to the player beneath, and the
    // controls' hide timer leaves the focus in the question.
    void resumeQuestionHoldsTheKeys()
    {
        Fixture f;
        f.timings.controlsHideMs = 1500;
        QVERIFY(f.start());
        const EpisodePlayerArgs args = argsFor(f, 13, QStringLiteral("1301"));
        f.history.saveProgress(args.historyId, args.seriesName, args.label, {}, 50, 100, WatchItemType::episode, {});
        EpisodePlayerScreen *screen = push(f, args);
        QTRY_VERIFY(screen->resumeVisible());
        QVERIFY(screen->controlsVisible());
        QSignalSpy focus(screen, &EpisodePlayerScreen::focusRequested);
        // A key on a button of the question (the focus is not on the screen's own point).
        QVERIFY(!screen->key(Qt::Key_Right, false, false, false));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controlsVisible(), 10000);
        QCOMPARE(focus.count(), 0);
        QVERIFY(!screen->key(Qt::Key_Right, false, false, false));
        QVERIFY(!screen->key(Qt::Key_Left, false, false, false));
        QVERIFY(!screen->controlsVisible());
        QVERIFY(!screen->key(Qt::Key_Up, false, false, false));
        QVERIFY(!screen->overlayVisible());

        screen->resumeFromStart();
        QCOMPARE(focus.count(), 1);
        QVERIFY(screen->key(Qt::Key_Up, false, false, true));
        QVERIFY(screen->overlayVisible());
    }

    // The hide timer takes the focus off a control the view says is focused, however the focus got
    // there (a pointer, not a key).
    void hideTimerMovesTheFocusOffTheControls()
    {
        Fixture f;
        QVERIFY(f.start());
        EpisodePlayerScreen *screen = push(f, argsFor(f, 13, QStringLiteral("1301")));
        QSignalSpy focus(screen, &EpisodePlayerScreen::focusRequested);
        screen->setControlsFocused(true);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controlsVisible(), 10000);
        QCOMPARE(focus.count(), 1);
    }

    // The countdown starts the next episode in the mini player the window is in: it stays there.
    void nextEpisodeStaysInTheMiniPlayer()
    {
        Fixture f;
        QVERIFY(f.start());
        QPointer<EpisodePlayerScreen> first = begun(f, argsFor(f, 13, QStringLiteral("1301")));
        QVERIFY(first);
        QVERIFY(f.port.fullScreen);
        first->enterMiniPlayer();
        QVERIFY(f.window.miniMode());
        QVERIFY(!f.port.fullScreen);
        first->onDuration(100);
        first->onPosition(99);
        QVERIFY(first->countdownRunning());
        QTRY_VERIFY_WITH_TIMEOUT(f.playerScreen() && f.playerScreen() != first, 10000);
        QCOMPARE(f.playerScreen()->label(), QStringLiteral("T1 E2"));
        QVERIFY(f.window.miniMode());
        QVERIFY(!f.port.fullScreen);
    }

    // The overlay lists the playing season by number; choosing the playing episode only closes it,
    // another one replaces the player.
    void overlayChoice()
    {
        Fixture f;
        QVERIFY(f.start());
        EpisodePlayerScreen *screen = push(f, argsFor(f, 12, QStringLiteral("1102")));
        QCOMPARE(screen->seasonTitle(), QStringLiteral("Temporada 1"));
        QCOMPARE(screen->seasonCount(), QStringLiteral("2 eps"));
        QCOMPARE(screen->currentTile(), 1);
        QCOMPARE(screen->seasonEpisodes().at(1).toMap().value(QStringLiteral("title")).toString(),
                 QStringLiteral("Episódio 2"));
        screen->swiped(-400);
        QVERIFY(screen->overlayVisible());
        QVERIFY(!screen->controlsVisible());
        screen->chooseEpisode(1);
        QVERIFY(!screen->overlayVisible());
        QCOMPARE(f.playerScreen(), screen);

        screen->swiped(100); // too slow
        QVERIFY(!screen->overlayVisible());
        screen->swiped(300);
        screen->chooseEpisode(0);
        QVERIFY(f.playerScreen() != screen);
        QCOMPARE(f.playerScreen()->args().episode.id, QStringLiteral("1101"));
        QCOMPARE(f.navigator.depth(), 2);
    }

    // Closing: the window leaves video full screen, the display may sleep, the player goes.
    void closingOrder()
    {
        Fixture f;
        QVERIFY(f.start());
        EpisodePlayerScreen *screen = begun(f, argsFor(f, 13, QStringLiteral("1301")));
        QVERIFY(screen);
        QVERIFY(f.port.fullScreen);
        QCOMPARE(f.player.keepAwake.holders(), 1);
        QPointer<VodPlayer> player(screen->player());
        screen->onPosition(2);
        screen->closeScreen();
        QVERIFY(!f.port.fullScreen);
        QCOMPARE(f.player.keepAwake.holders(), 0);
        QCOMPARE(f.history.getItem(QStringLiteral("13_1_1"))->positionSeconds, 2);
        QTRY_VERIFY(!player || player->isDisposed());
    }
};

QTEST_GUILESS_MAIN(TestEpisodePlayer)
#include "test_episode_player.moc"
