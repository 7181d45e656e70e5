// The engine's snapshot and channel rules, the live proxy and controller, and the movie player, on real
// libmpv against the fake provider.
#include "player_fixture.h"

#include "live_player_engine_proxy.h"
#include "live_tv_controller.h"
#include "log/console.h"
#include "native_live_player_engine.h"
#include "vod_player.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace {
// Builds an event map from literal pairs in the shape handleEvent receives, with keys converted
// from Latin-1.
QVariantMap ev(std::initializer_list<std::pair<const char *, QVariant>> pairs)
{
    QVariantMap m;
    for (const auto &[k, v] : pairs)
        m.insert(QString::fromLatin1(k), v);
    return m;
}

QString stateText(const LivePlayerState &s)
{
    return QStringLiteral("ready=%1 playing=%2 buffering=%3 offline=%4 message=%5")
        .arg(s.ready).arg(s.playing).arg(s.buffering).arg(s.offline)
        .arg(s.message ? *s.message : QStringLiteral("<none>"));
}

// The first argument of each emission, in order, for streams that carry a single bool.
QList<bool> bools(const QSignalSpy &spy)
{
    QList<bool> out;
    for (const auto &args : spy)
        out << args.at(0).toBool();
    return out;
}
} // namespace

class TestPlayerEngine : public QObject
{
    Q_OBJECT

    std::unique_ptr<PlayerFixture> f;
    // Started in init and destroyed before the fixture in cleanup, the reverse of creation order.
    std::unique_ptr<FakeProvider> provider;

private slots:
    void init()
    {
        f = std::make_unique<PlayerFixture>();
        provider = std::make_unique<FakeProvider>();
        // If the provider cannot start, init fails and QtTest skips the test function.
        QVERIFY(provider->start());
    }
    void cleanup()
    {
        provider.reset();
        f.reset();
    }

    // Each row feeds events to an engine that has no player. It then checks the final snapshot,
    // the number of stateStream emissions and the values each stream emitted, in order.
    void channelRules_data()
    {
        QTest::addColumn<QVariantList>("events");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("snapshots");
        QTest::addColumn<QList<bool>>("playing");
        QTest::addColumn<QList<bool>>("buffering");
        QTest::addColumn<QList<int>>("retries");
        QTest::addColumn<QList<bool>>("offline");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<int>("ended");

        const QString ready = QStringLiteral("READY");
        // A playing value equal to the initial false still emits one snapshot, but nothing on
        // playingStream, because the value does not change.
        QTest::newRow("playing with the same value")
            << QVariantList{ev({{"type", "playing"}, {"playing", false}})}
            << "ready=0 playing=0 buffering=0 offline=0 message=<none>" << 1 << QList<bool>{} << QList<bool>{}
            << QList<int>{} << QList<bool>{} << QStringList{} << 0;
        // A playing event without a value counts as false, so the second event turns true into
        // false and emits it.
        QTest::newRow("playing without a value is false")
            << QVariantList{ev({{"type", "playing"}, {"playing", true}}), ev({{"type", "playing"}})}
            << "ready=0 playing=0 buffering=0 offline=0 message=<none>" << 2 << QList<bool>{true, false}
            << QList<bool>{} << QList<int>{} << QList<bool>{} << QStringList{} << 0;
        // Attempt 0 sets buffering and the message but publishes nothing on retryAttemptStream,
        // while attempt 2 in the next row does.
        QTest::newRow("retry with attempt 0")
            << QVariantList{ev({{"type", "error"}, {"attempt", 0}, {"message", "Sem dados do servidor"}})}
            << "ready=0 playing=0 buffering=1 offline=0 message=Sem dados do servidor" << 1 << QList<bool>{}
            << QList<bool>{true} << QList<int>{} << QList<bool>{} << QStringList{} << 0;
        // An error without a message takes the generic playback-error text. The ready flag from
        // the earlier READY stays set.
        QTest::newRow("retry without a message")
            << QVariantList{ev({{"type", "state"}, {"state", ready}}), ev({{"type", "error"}, {"attempt", 2}})}
            << "ready=1 playing=0 buffering=1 offline=0 message=Erro de reprodução" << 2 << QList<bool>{}
            << QList<bool>{true} << QList<int>{2} << QList<bool>{} << QStringList{} << 0;
        // An offline event without a message uses the generic offline text, both in the snapshot
        // and on errorStream.
        QTest::newRow("give-up without a message")
            << QVariantList{ev({{"type", "offline"}})}
            << "ready=0 playing=0 buffering=0 offline=1 message=Canal offline" << 1 << QList<bool>{} << QList<bool>{}
            << QList<int>{} << QList<bool>{true} << QStringList{"Canal offline"} << 0;
        // READY after offline clears both the offline flag and its message, emitting false on
        // offlineStream.
        QTest::newRow("READY clears the offline mark")
            << QVariantList{ev({{"type", "offline"}, {"message", "Sem dados do servidor"}}),
                            ev({{"type", "state"}, {"state", ready}})}
            << "ready=1 playing=0 buffering=0 offline=0 message=<none>" << 2 << QList<bool>{} << QList<bool>{}
            << QList<int>{} << QList<bool>{true, false} << QStringList{"Sem dados do servidor"} << 0;
        // BUFFERING sets buffering without clearing ready or playing.
        QTest::newRow("BUFFERING keeps ready and playing")
            << QVariantList{ev({{"type", "state"}, {"state", ready}}), ev({{"type", "playing"}, {"playing", true}}),
                            ev({{"type", "state"}, {"state", "BUFFERING"}})}
            << "ready=1 playing=1 buffering=1 offline=0 message=<none>" << 3 << QList<bool>{true}
            << QList<bool>{true} << QList<int>{} << QList<bool>{} << QStringList{} << 0;
        // Five events give four snapshots, because the ended event fires endedStream without a new
        // snapshot. READY clears the error's message, and ENDED turns playing off while ready
        // stays.
        QTest::newRow("ENDED keeps ready, offline and message")
            << QVariantList{ev({{"type", "error"}, {"attempt", 1}, {"message", "m"}}),
                            ev({{"type", "state"}, {"state", ready}}), ev({{"type", "playing"}, {"playing", true}}),
                            ev({{"type", "state"}, {"state", "ENDED"}}), ev({{"type", "ended"}})}
            << "ready=1 playing=0 buffering=0 offline=0 message=<none>" << 4 << QList<bool>{true, false}
            << QList<bool>{true, false} << QList<int>{1} << QList<bool>{} << QStringList{} << 1;
        // An unknown type, a non-string type, a missing type and an unknown state name produce
        // nothing, not even a snapshot.
        QTest::newRow("unknown events are ignored")
            << QVariantList{ev({{"type", "bogus"}}), ev({{"type", 5}}), ev({{"state", ready}}),
                            ev({{"type", "state"}, {"state", "PAUSED"}})}
            << "ready=0 playing=0 buffering=0 offline=0 message=<none>" << 0 << QList<bool>{} << QList<bool>{}
            << QList<int>{} << QList<bool>{} << QStringList{} << 0;
    }
    void channelRules()
    {
        QFETCH(QVariantList, events);
        NativeLivePlayerEngine engine(f->context);
        QSignalSpy states(&engine, &NativeLivePlayerEngine::stateStream);
        QSignalSpy playing(&engine, &NativeLivePlayerEngine::playingStream);
        QSignalSpy buffering(&engine, &NativeLivePlayerEngine::bufferingStream);
        QSignalSpy retries(&engine, &NativeLivePlayerEngine::retryAttemptStream);
        QSignalSpy offline(&engine, &NativeLivePlayerEngine::offlineStream);
        QSignalSpy errors(&engine, &NativeLivePlayerEngine::errorStream);
        QSignalSpy ended(&engine, &NativeLivePlayerEngine::endedStream);
        for (const QVariant &e : events)
            engine.handleEvent(e.toMap());

        QTEST(stateText(engine.state()), "state");
        QTEST(int(states.count()), "snapshots");
        QTEST(bools(playing), "playing");
        QTEST(bools(buffering), "buffering");
        QList<int> r;
        for (const auto &a : retries)
            r << a.at(0).toInt();
        QTEST(r, "retries");
        QTEST(bools(offline), "offline");
        QStringList e;
        for (const auto &a : errors)
            e << a.at(0).toString();
        QTEST(e, "errors");
        QTEST(int(ended.count()), "ended");
        QCOMPARE(engine.state().videoSize, QSize(0, 0));
        // Events never touch the video size and never create a backend.
        QVERIFY(!engine.backend()); // events alone make no player
    }

    void openPlaysAndReselectingOnlyResumes()
    {
        NativeLivePlayerEngine engine(f->context);
        QSignalSpy states(&engine, &NativeLivePlayerEngine::stateStream);
        engine.open(liveUrl(*provider), 3);
        // The opening snapshot, then the backend's own BUFFERING once its player has started.
        QTRY_VERIFY(states.count() >= 2);
        // Both first snapshots equal LivePlayerState::opening(), so the backend's own BUFFERING
        // does not change what the screen sees.
        QCOMPARE(states.at(0).first().value<LivePlayerState>(), LivePlayerState::opening());
        QCOMPARE(states.at(1).first().value<LivePlayerState>(), LivePlayerState::opening());
        QTRY_VERIFY_WITH_TIMEOUT(engine.state().ready && engine.state().playing, 15000);
        QCOMPARE(provider->requestCount(QStringLiteral("/live/")), 1);

        // After a pause, opening the same address again only resumes. No snapshot shows buffering,
        // and no new request reaches the provider.
        engine.pause();
        QTRY_VERIFY_WITH_TIMEOUT(!engine.state().playing, 5000);
        const int before = states.count();
        engine.open(liveUrl(*provider), 3);
        QTRY_VERIFY_WITH_TIMEOUT(engine.state().playing, 5000);
        for (int i = before; i < states.count(); ++i)
            QVERIFY(!states.at(i).first().value<LivePlayerState>().buffering);
        QCOMPARE(provider->requestCount(QStringLiteral("/live/")), 1);

        // After stop the same address opens again; force reopens even without stop.
        engine.stop();
        engine.open(liveUrl(*provider), 3);
        // After stop, the same address makes a second request; passing true as the third argument
        // forces a third without a stop.
        QTRY_COMPARE_WITH_TIMEOUT(provider->requestCount(QStringLiteral("/live/")), 2, 10000);
        engine.open(liveUrl(*provider), 3, true);
        QTRY_COMPARE_WITH_TIMEOUT(provider->requestCount(QStringLiteral("/live/")), 3, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(engine.state().ready, 15000);
    }

    void retriesReachTheChannels()
    {
        // Live responses are delayed by a minute, so the 200 ms start watchdog fires on every
        // open, and the short reopenDelay keeps the attempts quick. With 2 passed to open, two
        // retries are published, the last numbered 2, before the single error and the offline
        // mark.
        provider->setOverride(QStringLiteral("/live/"), {.delayMs = 60000});
        f->context.backendTimings.startWatchdog = 200ms;
        f->context.backendTimings.reopenDelay = 30ms;
        NativeLivePlayerEngine engine(f->context);
        QSignalSpy retries(&engine, &NativeLivePlayerEngine::retryAttemptStream);
        QSignalSpy errors(&engine, &NativeLivePlayerEngine::errorStream);
        QSignalSpy offline(&engine, &NativeLivePlayerEngine::offlineStream);
        engine.open(liveUrl(*provider), 2);
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 15000);
        QCOMPARE(retries.count(), 2);
        QCOMPARE(retries.at(1).first().toInt(), 2);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("Sem dados do servidor"));
        QCOMPARE(bools(offline), QList<bool>{true});
        QCOMPARE(stateText(engine.state()), QStringLiteral("ready=0 playing=0 buffering=0 offline=1 message=Sem dados do servidor"));
        // A new open clears the offline mark first.
        provider->clearOverrides();
        // The default watchdog is restored so the next open can succeed at real speed; reopenDelay
        // stays short.
        f->context.backendTimings.startWatchdog = BackendTimings::kStartWatchdog;
        engine.open(liveUrl(*provider, 2), 2);
        // The offline false is emitted synchronously inside open, before any playback.
        QCOMPARE(bools(offline), (QList<bool>{true, false}));
        QTRY_VERIFY_WITH_TIMEOUT(engine.state().ready, 15000);
    }

    void volumeIsClampedAndScaled_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<double>("gain");
        // Volume is clamped to 0..100 and scaled to a 0..1 gain: 150 gives 1.0, -5 gives 0.0 and
        // 50 gives 0.5.
        QTest::newRow("above") << 150.0 << 1.0;
        QTest::newRow("below") << -5.0 << 0.0;
        QTest::newRow("half") << 50.0 << 0.5;
    }
    void volumeIsClampedAndScaled()
    {
        QFETCH(double, volume);
        QFETCH(double, gain);
        NativeLivePlayerEngine engine(f->context);
        engine.setVolume(volume);
        // Unlike handleEvent, setVolume alone creates a backend.
        QVERIFY(engine.backend());
        QCOMPARE(engine.backend()->gain(), gain);
    }

    // After dispose, events, opens and volume changes emit nothing and create no backend. qWait
    // gives any late signal time to appear, and at most the one request from before dispose may
    // reach the provider.
    void disposedEngineIsSilent()
    {
        NativeLivePlayerEngine engine(f->context);
        engine.open(liveUrl(*provider), 3);
        QSignalSpy states(&engine, &NativeLivePlayerEngine::stateStream);
        QSignalSpy offline(&engine, &NativeLivePlayerEngine::offlineStream);
        QSignalSpy ended(&engine, &NativeLivePlayerEngine::endedStream);
        engine.dispose();
        QVERIFY(!engine.backend());
        QVERIFY(!engine.desktopVideoController());
        engine.handleEvent(ev({{"type", "offline"}}));
        engine.handleEvent(ev({{"type", "ended"}}));
        engine.handleEvent(ev({{"type", "state"}, {"state", "READY"}}));
        engine.open(liveUrl(*provider, 3), 3);
        engine.setVolume(10);
        QVERIFY(!engine.backend());
        QTest::qWait(300);
        QCOMPARE(states.count(), 0);
        QCOMPARE(offline.count(), 0);
        QCOMPARE(ended.count(), 0);
        QCOMPARE(provider->requestCount(QStringLiteral("/live/")) <= 1, true);
    }

    // The backend is chosen at construction from the live preferences and logged once. Changing
    // the preference later leaves an existing proxy's surface as it was. Software decoding selects
    // the other backend even when the preference names the default one.
    void proxyPublishesTheBackendOnce()
    {
        QStringList lines;
        ConsoleTap tap([&](const QString &l) { lines << l; });
        LivePlayerEngineProxy first(f->context);
        QCOMPARE(first.backendName(), QStringLiteral("exo"));
        QCOMPARE(first.surfaceId(), QStringLiteral("velkaran/live_player_view"));
        QVERIFY(lines.contains(QStringLiteral("[LIVE-PLAYER] engine: exo")));

        f->livePrefs.set(LiveBackend::vlc);
        QCOMPARE(first.surfaceId(), QStringLiteral("velkaran/live_player_view"));
        LivePlayerEngineProxy second(f->context);
        QCOMPARE(second.backendName(), QStringLiteral("vlc"));
        QCOMPARE(second.surfaceId(), QStringLiteral("velkaran/vlc_player_view"));

        f->livePrefs.set(LiveBackend::exo);
        f->decoder.setSoftware(true);
        LivePlayerEngineProxy third(f->context);
        QCOMPARE(third.backendName(), QStringLiteral("vlc"));
    }

    // Opening the same address again without force while playing makes no second request. The
    // first playingStream value is true.
    void proxyOpensWithoutForce()
    {
        LivePlayerEngineProxy proxy(f->context);
        QSignalSpy playing(&proxy, &LivePlayerEngineProxy::playingStream);
        proxy.open(liveUrl(*provider));
        QTRY_VERIFY_WITH_TIMEOUT(proxy.state().ready, 15000);
        QVERIFY(proxy.isPlaying());
        proxy.open(liveUrl(*provider));
        QTest::qWait(200);
        QCOMPARE(provider->requestCount(QStringLiteral("/live/")), 1);
        QCOMPARE(bools(playing).value(0), true);
    }

    // Before callbacks are registered, pause and enterPiP only change the flag. setPlaying calls
    // nothing back. After unregister the flag resets to not playing, and resume changes it without
    // calling anything.
    void controllerForwardsToTheScreen()
    {
        LiveTvController controller;
        QStringList calls;
        controller.pause();
        controller.enterPiP();
        QVERIFY(!controller.isPlaying());
        controller.registerCallbacks([&] { calls << "pip"; }, [&] { calls << "pause"; }, [&] { calls << "resume"; });
        controller.setPlaying();
        QVERIFY(controller.isPlaying());
        controller.pause();
        QVERIFY(!controller.isPlaying());
        controller.resume();
        QVERIFY(controller.isPlaying());
        controller.enterPiP();
        QCOMPARE(calls, (QStringList{"pause", "resume", "pip"}));
        controller.unregister();
        QVERIFY(!controller.isPlaying());
        controller.resume();
        QVERIFY(controller.isPlaying());
        QCOMPARE(calls.size(), 3);
    }

    // The movie player's decision, logged before every open.
    void vodDecision_data()
    {
        // Rows: the address, a codec hint, software decoding, the primary backend preference and
        // the single log line expected.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<bool>("software");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("line");
        const QString base = QStringLiteral("http://127.0.0.1:1/movie/u/p/");
        // The extension is taken before the query and lowercased, and avi picks the other backend
        // up front. A lowercased codec hint or software decoding does the same even with the
        // default primary. A host dot yields a non-extension, so the primary decides.
        QTest::newRow("AVI with query and fragment")
            << base + "12.AVI?token=a.b#frag.mkv" << QString() << false << "vlc" << "VLC chosen up front (ext=avi codec=)";
        QTest::newRow("codec hint") << base + "5.mkv" << "MPEG4" << false << "exo"
                                    << "VLC chosen up front (ext=mkv codec=mpeg4)";
        QTest::newRow("dot earlier in the address")
            << QStringLiteral("http://host.flv/movie/u/p/5") << QString() << false << "vlc" << "principal: VLC";
        QTest::newRow("no dot") << QStringLiteral("http://localhost/movie/u/p/5") << QString() << false << "exo"
                                << "principal: ExoPlayer";
        QTest::newRow("software decoding") << base + "5.mp4" << "h264" << true << "exo"
                                           << "VLC chosen up front (ext=mp4 codec=h264)";
        QTest::newRow("primary vlc") << base + "5.mp4" << QString() << false << "vlc" << "principal: VLC";
    }
    void vodDecision()
    {
        QFETCH(QString, address);
        QFETCH(QString, codec);
        QFETCH(bool, software);
        QFETCH(QString, primary);
        QFETCH(QString, line);
        f->decoder.setSoftware(software);
        f->vodPrefs.setPrimary(primary == QLatin1String("exo") ? VodBackend::exo : VodBackend::vlc);
        QStringList lines;
        ConsoleTap tap([&](const QString &l) { lines << l; });
        VodPlayer player(f->context);
        player.open(address, codec);
        // Exactly one VOD-PLAYER line is logged per open.
        QCOMPARE(lines.filter(QStringLiteral("[VOD-PLAYER] ")), QStringList{QStringLiteral("[VOD-PLAYER] ") + line});
    }

    // The extension is the text after the last dot, before whichever of '?' or '#' comes first,
    // lowercased. In "1.MP4#a?b.c" the cut falls at '#', giving mp4. A dot in the host leaves the
    // rest of the path, and no dot gives an empty string.
    void extensionOf_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("extension");
        QTest::newRow("plain") << "http://h/movie/u/p/1.mkv" << "mkv";
        QTest::newRow("query and fragment") << "http://h/movie/u/p/12.AVI?x=1.mp4#y.ts" << "avi";
        QTest::newRow("fragment before query") << "http://h/m/1.MP4#a?b.c" << "mp4";
        QTest::newRow("dot in the host") << "http://h.tv/movie/u/p/1" << "tv/movie/u/p/1";
        QTest::newRow("no dot") << "http://h/movie/u/p/1" << "";
    }
    void extensionOf()
    {
        QFETCH(QString, address);
        QTEST(VodPlayer::extensionOf(address), "extension");
    }

    void vodPlaysPublishesAndRestarts()
    {
        VodPlayer player(f->context);
        // The surface counter starts at 1. Volume and rate set before open reach libmpv once it
        // starts, and durationChanged fires only once, with a positive value.
        QCOMPARE(player.surfaceCounter(), 1);
        QCOMPARE(player.backendLabel(), QStringLiteral("exo"));
        QSignalSpy durations(&player, &VodPlayer::durationChanged);
        QSignalSpy positions(&player, &VodPlayer::positionChanged);
        QSignalSpy playing(&player, &VodPlayer::playingChanged);
        player.setVolume(40);
        player.setRate(2.0);
        player.open(movieUrl(*provider));
        QTRY_COMPARE(player.engine()->backend()->playerVolume(), 40.0);
        QTRY_COMPARE(player.engine()->backend()->playerSpeed(), 2.0);
        QTRY_VERIFY_WITH_TIMEOUT(player.playing(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(positions.count() >= 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(player.duration() > 4000, 5000);
        for (const auto &d : durations)
            QVERIFY(d.first().toLongLong() > 0);
        QCOMPARE(durations.count(), 1);

        // The same address again restarts it on the same engine.
        NativeLivePlayerEngine *engine = player.engine();
        // Reopening the same address resets the position to 0 at once and requests the file again.
        // It keeps the same engine, the same surface and the rate of 2.0.
        player.open(movieUrl(*provider));
        QCOMPARE(player.position(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(provider->requestCount(QStringLiteral("/movie/")) >= 2, true, 10000);
        QCOMPARE(player.engine(), engine);
        QCOMPARE(player.surfaceCounter(), 1);
        QTRY_COMPARE(player.engine()->backend()->playerSpeed(), 2.0);

        // After dispose, open does nothing and setVolume is ignored, so the volume stays at 40.
        player.dispose();
        QVERIFY(!player.engine());
        player.open(movieUrl(*provider));
        player.setVolume(10);
        QCOMPARE(player.volume(), 40.0);
    }

    void vodEndsWithPlayingFalse()
    {
        VodPlayer player(f->context);
        QSignalSpy playing(&player, &VodPlayer::playingChanged);
        // Rate 4 shortens the test movie. At its end, playing becomes false while ready stays set,
        // and no further request is made.
        player.setRate(4.0);
        player.open(movieUrl(*provider));
        QTRY_VERIFY_WITH_TIMEOUT(bools(playing).contains(true), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!player.playing() && player.engine()->state().ready, 20000);
        QTest::qWait(200);
        QCOMPARE(provider->requestCount(QStringLiteral("/movie/")), 1);
    }

    // A finite title fails once; an address with "/live/" is reopened first.
    void vodErrors_data()
    {
        // A 404 on the movie gives one error after one request. A "/live/" address is reopened,
        // reaching four requests before its single error.
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("requests");
        QTest::newRow("movie") << "/movie/" << 1;
        QTest::newRow("live") << "/live/" << 4;
    }
    void vodErrors()
    {
        QFETCH(QString, key);
        QFETCH(int, requests);
        // A short reopen delay keeps the live row's reopen attempts within the timeout.
        f->context.backendTimings.reopenDelay = 30ms;
        provider->setOverride(key, {.body = QByteArray("no"), .status = 404});
        VodPlayer player(f->context);
        QSignalSpy errors(&player, &VodPlayer::errorOccurred);
        player.open(key == QLatin1String("/live/") ? liveUrl(*provider) : movieUrl(*provider));
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 20000);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("Erro de reprodução"));
        QCOMPARE(provider->requestCount(key), requests);
    }
};

QTEST_GUILESS_MAIN(TestPlayerEngine)
#include "test_player_engine.moc"
