#include "live_fixture.h"

#include <QCoro/QCoroTask>

using namespace LiveTest;

namespace {
LiveChannel channelById(const LiveTvScreenModel &m, qint64 id)
{
    for (const LiveChannel &c : m.allChannels())
        if (c.stream_id == id)
            return c;
    return {};
}

void select(LiveTvScreenModel &m, qint64 id)
{
    QCoro::waitFor(m._selectChannel(channelById(m, id)));
}

QStringList cardTitles(const LiveTvScreenModel &m)
{
    QStringList out;
    for (const QVariant &v : m.guideCards())
        out << v.toMap().value(QStringLiteral("title")).toString();
    return out;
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
        f.channels.setReceiver(QString::fromLatin1(HostChannels::kPip), [&](const QString &method, const QVariant &arg) {
            pipCalls << method + QLatin1Char('=') + (arg.toBool() ? "true" : "false");
            return QVariant();
        });
        auto &m = f.open();
        QVERIFY(f.exitHook); // published at creation
        f.openCategory(QStringLiteral("1"));
        m.channelActivated(0);
        QTRY_VERIFY(m.selectedChannel().has_value());
        QCOMPARE(m.selectedChannel()->stream_id, 101);
        QTRY_VERIFY_WITH_TIMEOUT(m.engine()->isPlaying(), 20000);
        QTRY_COMPARE(m.status(), int(LiveTvScreenModel::None));
        QVERIFY(f.controller.isPlaying());
        QVERIFY(f.player.keepAwake.inhibited());
        QCOMPARE(pipCalls, QStringList{"setPiPReady=true"});
        QTRY_VERIFY_WITH_TIMEOUT(!m.guide().isEmpty(), 10000);
        QCOMPARE(m.guideCards().at(1).toMap().value(QStringLiteral("label")).toString(), QStringLiteral("AO VIVO"));
        QVERIFY(m.guideCards().at(1).toMap().value(QStringLiteral("hasEntry")).toBool());
        auto *rows = m.channelRows();
        QCOMPARE(rows->data(rows->index(0), ChannelListModel::SelectedRole).toBool(), true);

        const int opens = f.provider.requestCount(QStringLiteral("/live/"));
        m.channelActivated(0);
        QTRY_VERIFY(m.fullscreen());
        QCOMPARE(f.fullscreenCalls, QList<bool>{true});
        QVERIFY(f.port.fullScreen);
        QTest::qWait(200);
        QCOMPARE(f.provider.requestCount(QStringLiteral("/live/")), opens);

        // Back leaves full screen; a second back within half a second changes nothing.
        QVERIFY(f.backHook());
        QVERIFY(!m.fullscreen());
        QCOMPARE(f.fullscreenCalls, (QList<bool>{true, false}));
        QVERIFY(m.showingChannels());
        QCOMPARE(m.channelFocusIndex(), 0);
        f.clock.advanceMs(200);
        QVERIFY(f.backHook());
        QVERIFY(m.showingChannels());
        // Later, back returns to the categories as usual.
        f.clock.advanceMs(1000);
        QVERIFY(f.backHook());
        QTRY_VERIFY(!m.showingChannels());

        f.model.reset();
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
        QTest::newRow("down on the last wraps to the first") << "1" << qint64(103) << 1 << qint64(101);
        QTest::newRow("up on the first wraps to the last") << "1" << qint64(101) << -1 << qint64(103);
        QTest::newRow("down inside the list") << "1" << qint64(101) << 1 << qint64(102);
        QTest::newRow("from outside the list: neighbour of the first") << "1" << qint64(201) << 1 << qint64(102);
        QTest::newRow("from outside the list, up") << "1" << qint64(201) << -1 << qint64(103);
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
        auto &m = f.open();
        if (!category.isEmpty())
            f.openCategory(category);
        select(m, from);
        m._enterFullscreen();
        QVERIFY(m.fullscreen());
        QSignalSpy scrolls(&m, &LiveTvScreenModel::stripScrollRequested);
        QVERIFY(m.fullscreenKey(delta > 0 ? Qt::Key_Down : Qt::Key_Up));
        QTRY_COMPARE(m.selectedChannel()->stream_id, to);
        QCOMPARE(m.zapToast(), channelById(m, to).name);
        QVERIFY(!scrolls.isEmpty());
        // The toast goes after its timer.
        QTRY_VERIFY(!m.hasZapToast());
    }

    void searchResultsBoundTheZap()
    {
        Fixture f;
        QVERIFY(f.start());
        auto &m = f.open();
        m.searchEdited(QStringLiteral("sport"));
        QCOMPARE(m.displayedCount(), 2);
        select(m, 202);
        m._zapToNeighbour(1);
        QTRY_COMPARE(m.selectedChannel()->stream_id, 201);
    }

    void controlsAndStripTimers()
    {
        Fixture f;
        QVERIFY(f.start());
        f.timings = {150, 100, 250, 500};
        auto &m = f.open();
        f.openCategory(QStringLiteral("1"));
        select(m, 102);
        m._enterFullscreen();
        QVERIFY(m.controlsVisible());
        QTRY_VERIFY(!m.controlsVisible());
        // Any other key shows them again and restarts the timer; OK toggles.
        m.fullscreenKey(Qt::Key_M);
        QVERIFY(m.controlsVisible());
        m.fullscreenKey(Qt::Key_Return);
        QVERIFY(!m.controlsVisible());
        m.fullscreenKey(Qt::Key_Return);
        QVERIFY(m.controlsVisible());
        QTRY_VERIFY(!m.controlsVisible());

        // The strip opens on the selected channel, wraps, and closes by itself.
        m.fullscreenKey(Qt::Key_Right);
        QVERIFY(m.stripOpen());
        QCOMPARE(m.stripCursor(), 1);
        m.fullscreenKey(Qt::Key_Right);
        m.fullscreenKey(Qt::Key_Right);
        QCOMPARE(m.stripCursor(), 0);
        m.fullscreenKey(Qt::Key_Left);
        QCOMPARE(m.stripCursor(), 2);
        QTRY_VERIFY(!m.stripOpen());

        // OK on the strip plays the channel under the cursor and closes it.
        m.fullscreenKey(Qt::Key_Right);
        m.fullscreenKey(Qt::Key_Left);
        m.fullscreenKey(Qt::Key_Return);
        QVERIFY(!m.stripOpen());
        QTRY_COMPARE(m.selectedChannel()->stream_id, 101);
        // Up, Down and Escape close it without zapping; Escape without the strip leaves full screen.
        m.fullscreenKey(Qt::Key_Right);
        m.fullscreenKey(Qt::Key_Escape);
        QVERIFY(!m.stripOpen());
        QVERIFY(m.fullscreen());
        m.fullscreenKey(Qt::Key_Escape);
        QVERIFY(!m.fullscreen());
    }

    void reconnectAttemptsAndOffline()
    {
        Fixture f;
        QVERIFY(f.start());
        f.player.context.backendTimings.reopenDelay = std::chrono::milliseconds(100);
        f.player.settings.writeSetting(QStringLiteral("reconnect_attempts"), QStringLiteral("abc"));
        f.provider.setOverride(QStringLiteral("/live/"), {.status = 404});
        auto &m = f.open();
        QCOMPARE(m.reconnectAttempts(), 3);
        QSignalSpy changes(&m, &LiveTvScreenModel::changed);
        QStringList seen;
        connect(&m, &LiveTvScreenModel::changed, &m, [&] {
            if (m.status() == LiveTvScreenModel::Reconnecting && !seen.contains(m.reconnectText()))
                seen << m.reconnectText();
        });
        select(m, 101);
        QTRY_COMPARE_WITH_TIMEOUT(m.status(), int(LiveTvScreenModel::Offline), 30000);
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.first(), QStringLiteral("A reconectar... (1/3)"));

        // Retry starts again from scratch, and playing clears everything.
        f.provider.clearOverrides();
        m.retry();
        QVERIFY(m.status() != LiveTvScreenModel::Offline);
        QTRY_VERIFY_WITH_TIMEOUT(m.engine()->isPlaying(), 20000);
        QTRY_COMPARE(m.status(), int(LiveTvScreenModel::None));

        // An error alone shows the offline panel.
        emit m.engine()->engine()->errorStream(QStringLiteral("boom"));
        QCOMPARE(m.status(), int(LiveTvScreenModel::Offline));
    }

    void guideCards()
    {
        Fixture f;
        QVERIFY(f.start());
        auto &m = f.open();

        // A garbage guide: three cards with a dash and no times.
        f.provider.setOverride(QStringLiteral("get_simple_data_table"), {.body = QByteArray("<html>")});
        f.provider.setOverride(QStringLiteral("get_epg_info"), {.body = QByteArray("<html>")});
        select(m, 101);
        QCOMPARE(cardTitles(m), (QStringList{"—", "—", "—"}));
        for (const QVariant &v : m.guideCards())
            QCOMPARE(v.toMap().value(QStringLiteral("time")).toString(), QString());

        // A guide whose last programme has ended: only the previous card has it.
        f.provider.clearOverrides();
        select(m, 102);
        QTRY_VERIFY(!m.guide().isEmpty());
        f.clock.set(m.guide().last().stop.addSecs(60));
        const QStringList titles = cardTitles(m);
        QCOMPARE(titles.at(0), m.guide().last().title);
        QCOMPARE(titles.mid(1), (QStringList{"—", "—"}));
    }

    void miniPlayerSource()
    {
        Fixture f;
        QVERIFY(f.start());
        auto &m = f.open();
        f.openCategory(QStringLiteral("1"));
        select(m, 102);
        m._enterPiP();
        QVERIFY(f.window.miniMode());
        QVERIFY(m.fullscreen()); // the small window shows only the picture and its controls
        auto source = f.window.channelSource();
        QVERIFY(source);
        QCOMPARE(source->channels().size(), 3);
        QCOMPARE(source->channels().at(2).name, QStringLiteral("TV SÃO PAULO"));
        QCOMPARE(source->currentId(), std::optional<int>(102));

        f.provider.resetCounts();
        const auto first = QCoro::waitFor(source->nowPlaying(101));
        const auto again = QCoro::waitFor(source->nowPlaying(101));
        QVERIFY(first.has_value());
        QCOMPARE(first, again);
        QCOMPARE(f.provider.requestCount(QStringLiteral("get_short_epg")), 1);

        f.window.zapAction()(+1);
        QTRY_COMPARE(m.selectedChannel()->stream_id, 103);
        source->select(101);
        QTRY_COMPARE(m.selectedChannel()->stream_id, 101);
        QCOMPARE(m.zapToast(), QStringLiteral("RTP 1"));

        // Once the screen is gone the source answers nothing and does nothing.
        f.model.reset();
        QVERIFY(source->channels().isEmpty());
        source->select(102);
        f.window.zapAction()(+1);
        f.window.exitMiniPlayer();
        QVERIFY(!f.window.miniMode());
    }

    void pictureInPictureAndLifecycle()
    {
        Fixture f;
        QVERIFY(f.start());
        auto &m = f.open();
        // Back in the section with no channel chosen yet: hiding the window floats nothing.
        f.controller.resume();
        f.controller.enterPiP();
        QVERIFY(!f.window.miniMode());

        // No receiver: nothing answers, nothing breaks.
        select(m, 101);
        QVERIFY(!f.channels.hasReceiver(QString::fromLatin1(HostChannels::kPip)));

        f.channels.deliverFromHost(QString::fromLatin1(HostChannels::kPip), QStringLiteral("onPiPChanged"), true);
        QVERIFY(m.pictureInPicture());
        QCOMPARE(f.pipCalls, QList<bool>{true});
        f.channels.deliverFromHost(QString::fromLatin1(HostChannels::kPip), QStringLiteral("onPiPChanged"));
        QVERIFY(!m.pictureInPicture());

        // The home shell's pause stops the engine, its resume reopens the channel.
        QTRY_VERIFY_WITH_TIMEOUT(m.engine()->isPlaying(), 20000);
        f.controller.pause();
        QTRY_VERIFY(!m.engine()->isPlaying());
        f.controller.resume();
        QTRY_VERIFY_WITH_TIMEOUT(m.engine()->isPlaying(), 20000);

        // The controller's float request goes to the mini player.
        f.controller.enterPiP();
        QVERIFY(f.window.miniMode());

        // A late call from the host after the screen went changes nothing.
        f.model.reset();
        f.channels.deliverFromHost(QString::fromLatin1(HostChannels::kPip), QStringLiteral("onPiPChanged"), true);
        QCOMPARE(f.pipCalls, (QList<bool>{true, false}));
    }
};

QTEST_MAIN(TestLivePlayback)
#include "test_live_playback.moc"
