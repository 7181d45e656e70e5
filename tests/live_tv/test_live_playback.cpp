/*
 * Drives the Live TV section in-process through a fixture: each test starts the fixture, opens the
 * section, picks channels through the browser or the section's _selectChannel coroutine, then
 * checks playback status, full-screen key handling, guide cards, the mini player's channel source
 * and the picture-in-picture lifecycle. The helpers find a channel by id, reduce the playback's
 * guide cards to their titles and find the programme on at a given moment. The fixture's clock is
 * moved by hand to step past timers and programme boundaries, and resetting f.section tears the
 * section down so a test can check what is left afterwards.
 */
#include "live_fixture.h"

#include <QCoro/QCoroTask>

using namespace LiveTest;

namespace {
// Searches every channel the browser knows, not only the displayed ones; an unknown id gives a
// default LiveChannel, which the caller then selects as it is.
LiveChannel channelById(const LiveChannelBrowser &b, qint64 id)
{
    for (const LiveChannel &c : b.allChannels())
        if (c.stream_id == id)
            return c;
    return {};
}

void select(Fixture &f, qint64 id)
{
    // QCoro::waitFor blocks until the selection coroutine finishes, so the channel is chosen
    // before the test's next line runs.
    QCoro::waitFor(f.section->_selectChannel(channelById(f.browser(), id)));
}

QStringList cardTitles(const LivePlayback &p)
{
    // One title per guide card, in card order; a card without a "title" key gives an empty string.
    QStringList out;
    for (const QVariant &v : p.guideCards())
        out << v.toMap().value(QStringLiteral("title")).toString();
    return out;
}

// The programme on at `at` and the one after it.
std::pair<EpgEntry, EpgEntry> programmesAround(const QList<EpgEntry> &guide, const QDateTime &at)
{
    // The loop stops one short of the end so that i + 1 is always valid. With three entries and
    // `at` inside entry 1 it returns (1, 2); inside entry 2 nothing matches and a default pair
    // comes back, which callers reject by its empty title.
    for (int i = 0; i + 1 < guide.size(); ++i)
        if (guide.at(i).start <= at && at < guide.at(i).stop)
            return {guide.at(i), guide.at(i + 1)};
    return {};
}
} // namespace

class TestLivePlayback : public QObject
{
    Q_OBJECT

private slots:
    void playsAndSameChannelEntersFullscreenWithoutReopening()
    {
        Fixture f;
        QVERIFY(f.start());
        QStringList pipCalls;
        // Records every call on the pip channel as "method=bool", so the test sees that playing
        // announces readiness once and teardown withdraws it.
        f.channels.setReceiver(QString::fromLatin1(HostChannels::kPip), [&](const QString &method, const QVariant &arg) {
            pipCalls << method + QLatin1Char('=') + (arg.toBool() ? "true" : "false");
            return QVariant();
        });
        f.open();
        auto &p = f.playback();
        QVERIFY(f.exitHook); // published at creation
        f.openCategory(QStringLiteral("1"));
        // Row 0 of category "1" is stream 101, as the next check confirms.
        f.browser().channelActivated(0);
        QTRY_VERIFY(p.selectedChannel().has_value());
        QCOMPARE(p.selectedChannel()->stream_id, 101);
        QTRY_VERIFY_WITH_TIMEOUT(p.engine()->isPlaying(), 20000);
        QTRY_COMPARE(p.status(), int(LivePlayback::None));
        QVERIFY(f.controller.isPlaying());
        QVERIFY(f.player.keepAwake.inhibited());
        // Exactly one call: readiness is not announced again while the status settles.
        QCOMPARE(pipCalls, QStringList{"setPiPReady=true"});
        QTRY_VERIFY_WITH_TIMEOUT(!p.guide().isEmpty(), 10000);
        // Card 1 is the programme on now; card 0 holds the previous one and card 2 the next.
        QCOMPARE(p.guideCards().at(1).toMap().value(QStringLiteral("label")).toString(), QStringLiteral("AO VIVO"));
        QVERIFY(p.guideCards().at(1).toMap().value(QStringLiteral("hasEntry")).toBool());
        auto *rows = f.browser().channelRows();
        QCOMPARE(rows->data(rows->index(0), ChannelListModel::SelectedRole).toBool(), true);

        // Counts stream requests before activating the playing channel again; the unchanged count
        // 200 ms later shows the second activation only entered full screen and did not reopen the
        // stream.
        const int opens = f.provider.requestCount(QStringLiteral("/live/"));
        f.browser().channelActivated(0);
        QTRY_VERIFY(f.full().active());
        QCOMPARE(f.fullscreenCalls, QList<bool>{true});
        QVERIFY(f.port.fullScreen);
        QTest::qWait(200);
        QCOMPARE(f.provider.requestCount(QStringLiteral("/live/")), opens);

        // Back leaves full screen; a second back within half a second changes nothing.
        QVERIFY(f.backHook());
        QVERIFY(!f.full().active());
        QCOMPARE(f.fullscreenCalls, (QList<bool>{true, false}));
        QVERIFY(f.browser().showingChannels());
        QCOMPARE(f.browser().channelFocusIndex(), 0);
        // The fake clock moves only 200 ms, inside the half-second window, so this back is
        // swallowed and the channel list stays.
        f.clock.advanceMs(200);
        QVERIFY(f.backHook());
        QVERIFY(f.browser().showingChannels());
        // Later, back returns to the categories as usual.
        f.clock.advanceMs(1000);
        // The fake clock is now 1.2 s past leaving full screen, beyond the window, so back behaves
        // normally again.
        QVERIFY(f.backHook());
        QTRY_VERIFY(!f.browser().showingChannels());

        // Destroying the section must release the controller's screen, drop the keep-awake inhibit
        // and send setPiPReady=false.
        f.section.reset();
        QVERIFY(!f.controller.hasScreen());
        QVERIFY(!f.player.keepAwake.inhibited());
        QCOMPARE(pipCalls.last(), QStringLiteral("setPiPReady=false"));
    }

    void zapping_data()
    {
        QTest::addColumn<QString>("category"); // "" = none open, the strip is all channels
        QTest::addColumn<qint64>("from");
        QTest::addColumn<int>("delta");
        QTest::addColumn<qint64>("to");
        // Category "1" holds 101, 102 and 103 in that order; 201 is outside it.
        QTest::newRow("down on the last wraps to the first") << "1" << qint64(103) << 1 << qint64(101);
        QTest::newRow("up on the first wraps to the last") << "1" << qint64(101) << -1 << qint64(103);
        QTest::newRow("down inside the list") << "1" << qint64(101) << 1 << qint64(102);
        // A playing channel missing from the list is treated as if it sat on the first row: Down
        // gives 102, Up wraps to 103.
        QTest::newRow("from outside the list: neighbour of the first") << "1" << qint64(201) << 1 << qint64(102);
        QTest::newRow("from outside the list, up") << "1" << qint64(201) << -1 << qint64(103);
        // Without a category the zap runs over all channels in server order, where 201 follows 103
        // and 505 is last.
        QTest::newRow("no category: all channels in server order") << "" << qint64(103) << 1 << qint64(201);
        QTest::newRow("no category: wraps over all channels") << "" << qint64(101) << -1 << qint64(505);
    }
    void zapping()
    {
        QFETCH(QString, category);
        QFETCH(qint64, from);
        QFETCH(int, delta);
        QFETCH(qint64, to);
        Fixture f;
        QVERIFY(f.start());
        f.open();
        if (!category.isEmpty())
            f.openCategory(category);
        select(f, from);
        // Full screen is entered directly so the key goes to the full-screen layer, where Down
        // zaps forward and Up back.
        f.full()._enterFullscreen();
        QVERIFY(f.full().active());
        QVERIFY(f.full().key(delta > 0 ? Qt::Key_Down : Qt::Key_Up));
        QTRY_COMPARE(f.playback().selectedChannel()->stream_id, to);
        // The toast names the channel zapped to.
        QCOMPARE(f.full().zapToast(), channelById(f.browser(), to).name);
        // The toast goes after its timer.
        QTRY_VERIFY(!f.full().hasZapToast());
    }

    void searchResultsBoundTheZap()
    {
        Fixture f;
        QVERIFY(f.start());
        f.open();
        // The search leaves two channels displayed and the zap is bounded by them: +1 from 202
        // lands on 201, the other result.
        f.browser().searchEdited(QStringLiteral("sport"));
        QCOMPARE(f.browser().displayedCount(), 2);
        select(f, 202);
        f.full()._zapToNeighbour(1);
        QTRY_COMPARE(f.playback().selectedChannel()->stream_id, 201);
    }

    void controlsAndStripTimers()
    {
        Fixture f;
        QVERIFY(f.start());
        f.timings = {150, 100, 250, 500};
        f.open();
        auto &full = f.full();
        f.openCategory(QStringLiteral("1"));
        select(f, 102);
        full._enterFullscreen();
        // Controls start shown on entering full screen and hide again on their own timer.
        QVERIFY(full.controlsVisible());
        QTRY_VERIFY(!full.controlsVisible());
        // Any other key shows them again and restarts the timer; OK toggles.
        full.key(Qt::Key_M);
        QVERIFY(full.controlsVisible());
        full.key(Qt::Key_Return);
        QVERIFY(!full.controlsVisible());
        full.key(Qt::Key_Return);
        QVERIFY(full.controlsVisible());
        QTRY_VERIFY(!full.controlsVisible());

        // The strip opens on the selected channel, scrolls with its cursor, wraps, and closes by itself.
        QSignalSpy scrolls(&full, &LiveFullscreen::stripScrollRequested);
        full.key(Qt::Key_Right);
        QVERIFY(full.stripOpen());
        // The cursor starts at 1 because the selected 102 is the second channel of category "1".
        QCOMPARE(full.stripCursor(), 1);
        QTRY_COMPARE(scrolls.size(), 1);
        QCOMPARE(scrolls.last().first().toInt(), 1);
        // Two steps right from 1 go to 2 and then wrap to 0; each move asks for a scroll to the
        // new cursor.
        full.key(Qt::Key_Right);
        full.key(Qt::Key_Right);
        QCOMPARE(full.stripCursor(), 0);
        QCOMPARE(scrolls.last().first().toInt(), 0);
        // Left from 0 wraps to the last index, 2.
        full.key(Qt::Key_Left);
        QCOMPARE(full.stripCursor(), 2);
        QTRY_VERIFY(!full.stripOpen());

        // OK on the strip plays the channel under the cursor and closes it.
        full.key(Qt::Key_Right);
        // The reopened strip starts again on 102 at index 1; Left moves to 101, which Return
        // plays.
        full.key(Qt::Key_Left);
        full.key(Qt::Key_Return);
        QVERIFY(!full.stripOpen());
        QTRY_COMPARE(f.playback().selectedChannel()->stream_id, 101);
        // Up, Down and Escape close it without zapping; Escape without the strip leaves full screen.
        full.key(Qt::Key_Right);
        // With the strip open, Escape closes only the strip and full screen stays.
        full.key(Qt::Key_Escape);
        QVERIFY(!full.stripOpen());
        QVERIFY(full.active());
        full.key(Qt::Key_Escape);
        QVERIFY(!full.active());
    }

    void okInFullscreenRetriesAnOfflineChannel_data()
    {
        // Each row is a key the full-screen layer treats as OK.
        QTest::addColumn<int>("key");
        QTest::newRow("OK / Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Select") << int(Qt::Key_Select);
        QTest::newRow("game-pad A") << int(Qt::Key_Launch0);
    }
    void okInFullscreenRetriesAnOfflineChannel()
    {
        QFETCH(int, key);
        Fixture f;
        QVERIFY(f.start());
        // With the streams refused, playback uses up its reconnect attempts and ends Offline; the
        // 30 s timeout leaves room for them.
        f.refuseStreams(QStringLiteral("1"));
        f.open();
        auto &p = f.playback();
        select(f, 101);
        f.full()._enterFullscreen();
        QTRY_COMPARE_WITH_TIMEOUT(p.status(), int(LivePlayback::Offline), 30000);

        f.provider.clearOverrides();
        // On an offline channel OK retries instead of toggling the controls, so their visibility
        // must not change.
        const bool controls = f.full().controlsVisible();
        QVERIFY(f.full().key(key));
        QCOMPARE(f.full().controlsVisible(), controls);
        // The retry leaves Offline at once, before the stream has started.
        QVERIFY(p.status() != LivePlayback::Offline);
        QTRY_VERIFY_WITH_TIMEOUT(p.engine()->isPlaying(), 20000);
        QTRY_COMPARE(p.status(), int(LivePlayback::None));
        QVERIFY(f.full().active());

        // On a playing channel the same key keeps toggling the controls.
        QVERIFY(f.full().key(key));
        QCOMPARE(f.full().controlsVisible(), !controls);
    }

    void reconnectAttemptsAndOffline()
    {
        Fixture f;
        QVERIFY(f.start());
        f.refuseStreams(QStringLiteral("abc"));
        f.open();
        auto &p = f.playback();
        // Three attempts, matching the "(1/3)" text checked below.
        QCOMPARE(p.reconnectAttempts(), 3);
        QStringList seen;
        // statusChanged can fire several times per attempt, so only distinct reconnect texts are
        // kept, in the order seen.
        connect(&p, &LivePlayback::statusChanged, &p, [&] {
            if (p.status() == LivePlayback::Reconnecting && !seen.contains(p.reconnectText()))
                seen << p.reconnectText();
        });
        select(f, 101);
        QTRY_COMPARE_WITH_TIMEOUT(p.status(), int(LivePlayback::Offline), 30000);
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.first(), QStringLiteral("A reconectar... (1/3)"));

        // Retry starts again from scratch, and playing clears everything.
        f.provider.clearOverrides();
        p.retry();
        QVERIFY(p.status() != LivePlayback::Offline);
        QTRY_VERIFY_WITH_TIMEOUT(p.engine()->isPlaying(), 20000);
        QTRY_COMPARE(p.status(), int(LivePlayback::None));

        // An error alone shows the offline panel.
        emit p.engine()->engine()->errorStream(QStringLiteral("boom"));
        // The switch to Offline happens synchronously within the emit.
        QCOMPARE(p.status(), int(LivePlayback::Offline));
    }

    void guideCards()
    {
        Fixture f;
        QVERIFY(f.start());
        f.open();
        auto &p = f.playback();

        // A garbage guide: three cards with a dash and no times.
        f.provider.setOverride(QStringLiteral("get_simple_data_table"), {.body = QByteArray("<html>")});
        f.provider.setOverride(QStringLiteral("get_epg_info"), {.body = QByteArray("<html>")});
        select(f, 101);
        // The dash is the placeholder title of a card with no programme.
        QCOMPARE(cardTitles(p), (QStringList{"—", "—", "—"}));
        for (const QVariant &v : p.guideCards())
            QCOMPARE(v.toMap().value(QStringLiteral("time")).toString(), QString());

        // A guide whose last programme has ended: only the previous card has it.
        f.provider.clearOverrides();
        // The real guide of 102 from the fake provider gives the expected titles.
        const QList<EpgEntry> guide = QCoro::waitFor(f.xtream.getFullEpg(102));
        QVERIFY(!guide.isEmpty());
        // A minute after the last programme's stop: the previous card holds it, the current and
        // next cards are blanks.
        f.clock.set(guide.last().stop.addSecs(60));
        select(f, 102);
        QTRY_VERIFY(!p.guide().isEmpty());
        QCOMPARE(cardTitles(p), (QStringList{guide.last().title, "—", "—"}));

        // When the programme on now ends, the cards move on by themselves.
        const QDateTime now = QDateTime::currentDateTime();
        const auto [current, next] = programmesAround(QCoro::waitFor(f.xtream.getFullEpg(103)), now);
        QVERIFY(!current.title.isEmpty());
        // 1.5 s before the current programme ends; the next set moves 0.5 s past the end, so the
        // cards must shift with the ended programme in the previous slot.
        f.clock.set(current.stop.addMSecs(-1500));
        select(f, 103);
        QTRY_COMPARE(cardTitles(p).at(1), current.title);
        f.clock.set(current.stop.addMSecs(500));
        // The longer timeout gives the section's own timer time to notice the boundary.
        QTRY_COMPARE_WITH_TIMEOUT(cardTitles(p).at(1), next.title, 10000);
        QCOMPARE(cardTitles(p).at(0), current.title);
    }

    // The cards follow the guide alone: ticks of the controls, the toast, the buffering flag or the
    // mute button leave them as they are.
    void programmeCardsStayAcrossOtherChanges()
    {
        Fixture f;
        QVERIFY(f.start());
        f.open();
        auto &p = f.playback();
        auto &full = f.full();
        f.openCategory(QStringLiteral("1"));
        select(f, 101);
        QTRY_VERIFY_WITH_TIMEOUT(!p.guide().isEmpty(), 10000);
        full._enterFullscreen();

        // Counts rebuilds of the cards; each of the following actions must leave the count at
        // zero.
        QSignalSpy rebuilds(&p, &LivePlayback::guideCardsChanged);
        QTRY_VERIFY(!full.controlsVisible());
        full._showZapToast(QStringLiteral("RTP 1"));
        QTRY_VERIFY(!full.hasZapToast());
        emit p.engine()->bufferingStream(true);
        emit p.engine()->bufferingStream(false);
        p.toggleMute();
        full.key(Qt::Key_M);
        QCOMPARE(rebuilds.size(), 0);

        // Down zaps to 102, whose new guide must rebuild the cards.
        full.key(Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(!p.guide().isEmpty() && p.isSelected(102), 10000);
        QVERIFY(rebuilds.size() > 0);
    }

    void miniPlayerSource()
    {
        Fixture f;
        QVERIFY(f.start());
        f.open();
        f.openCategory(QStringLiteral("1"));
        select(f, 102);
        // Entering PiP through the section puts the window into mini mode and keeps full screen
        // active.
        f.section->_enterPiP();
        QVERIFY(f.window.miniMode());
        QVERIFY(f.full().active()); // the small window shows only the picture and its controls
        auto source = f.window.channelSource();
        QVERIFY(source);
        // The source lists the three channels of category "1".
        QCOMPARE(source->channels().size(), 3);
        QCOMPARE(source->channels().at(2).name, QStringLiteral("TV SÃO PAULO"));
        QCOMPARE(source->currentId(), std::optional<int>(102));

        // After the reset the first call makes the only get_short_epg request; the second is
        // answered without one and gives the same value.
        f.provider.resetCounts();
        const auto first = QCoro::waitFor(source->nowPlaying(101, nullptr));
        const auto again = QCoro::waitFor(source->nowPlaying(101, nullptr));
        QVERIFY(first.has_value());
        QCOMPARE(first, again);
        QCOMPARE(f.provider.requestCount(QStringLiteral("get_short_epg")), 1);

        // The window's zap action steps +1 from 102 to 103.
        f.window.zapAction()(+1);
        QTRY_COMPARE(f.playback().selectedChannel()->stream_id, 103);
        source->select(101);
        QTRY_COMPARE(f.playback().selectedChannel()->stream_id, 101);
        // Selecting through the source shows the zap toast too.
        QCOMPARE(f.full().zapToast(), QStringLiteral("RTP 1"));

        // Once the section is gone the source answers nothing and does nothing.
        f.section.reset();
        QVERIFY(source->channels().isEmpty());
        // These calls after the section is gone must do nothing, while exitMiniPlayer still leaves
        // mini mode.
        source->select(102);
        f.window.zapAction()(+1);
        f.window.exitMiniPlayer();
        QVERIFY(!f.window.miniMode());
    }

    void pictureInPictureAndLifecycle()
    {
        Fixture f;
        QVERIFY(f.start());
        f.open();
        auto &p = f.playback();
        // Back in the section with no channel chosen yet: hiding the window floats nothing.
        f.controller.resume();
        f.controller.enterPiP();
        QVERIFY(!f.window.miniMode());

        // No receiver: nothing answers, nothing breaks.
        select(f, 101);
        // No receiver is registered on the pip channel in this test, unlike the first one.
        QVERIFY(!f.channels.hasReceiver(QString::fromLatin1(HostChannels::kPip)));

        // onPiPChanged with true turns picture-in-picture on and the fixture records one call;
        // sent without an argument the value reads as false and turns it off.
        f.channels.deliverFromHost(QString::fromLatin1(HostChannels::kPip), QStringLiteral("onPiPChanged"), true);
        QVERIFY(f.section->pictureInPicture());
        QCOMPARE(f.pipCalls, QList<bool>{true});
        f.channels.deliverFromHost(QString::fromLatin1(HostChannels::kPip), QStringLiteral("onPiPChanged"));
        QVERIFY(!f.section->pictureInPicture());

        // The home shell's pause stops the engine, its resume reopens the channel.
        QTRY_VERIFY_WITH_TIMEOUT(p.engine()->isPlaying(), 20000);
        f.controller.pause();
        QTRY_VERIFY(!p.engine()->isPlaying());
        f.controller.resume();
        QTRY_VERIFY_WITH_TIMEOUT(p.engine()->isPlaying(), 20000);

        // The controller's float request goes to the mini player.
        f.controller.enterPiP();
        QVERIFY(f.window.miniMode());

        // A late call from the host after the section went changes nothing.
        f.section.reset();
        // The late call must add nothing: the recorded list stays true then false.
        f.channels.deliverFromHost(QString::fromLatin1(HostChannels::kPip), QStringLiteral("onPiPChanged"), true);
        QCOMPARE(f.pipCalls, (QList<bool>{true, false}));
    }
};

QTEST_MAIN(TestLivePlayback)
#include "test_live_playback.moc"
