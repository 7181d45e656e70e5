// The desktop backend on real libmpv against the fake provider on loopback: the paths where libmpv
// itself matters. Its decisions run on scripted events in test_player_state_machine.
#include "player_fixture.h"
#include "support/closed_port.h"

#include "desktop_player_backend.h"
#include "log/console.h"
#include "mpv_client.h"
#include "mpv_software_renderer.h"
#include "mpv_video_controller.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include <clocale>
#include <memory>

using namespace std::chrono_literals;

namespace {
int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

QString threadNames()
{
    QStringList names;
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        comm.open(QIODevice::ReadOnly);
        names.append(QString::fromUtf8(comm.readAll().trimmed()));
    }
    return names.join(QLatin1Char(','));
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

class TestDesktopPlayerBackend : public QObject
{
    Q_OBJECT

    std::unique_ptr<PlayerFixture> f;
    std::unique_ptr<FakeProvider> provider;
    EventLog log;
    std::unique_ptr<DesktopPlayerBackend> backend;

    DesktopPlayerBackend *makeBackend()
    {
        backend = std::make_unique<DesktopPlayerBackend>(f->context, [this](const QVariantMap &e) { log.add(e); });
        return backend.get();
    }

private slots:
    void init()
    {
        f = std::make_unique<PlayerFixture>();
        provider = std::make_unique<FakeProvider>();
        QVERIFY(provider->start());
        log = {};
    }

    void cleanup()
    {
        backend.reset();
        provider.reset();
        f.reset();
    }

    void liveOpenBuffersThenPlays()
    {
        QStringList lines;
        ConsoleTap tap([&](const QString &l) { lines << l; });
        auto *b = makeBackend();
        b->open(liveUrl(*provider), 3, false);
        QTRY_COMPARE(log.states().value(0), QStringLiteral("state:BUFFERING"));
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("state:READY")), 15000);
        QVERIFY(log.contains(QStringLiteral("playing:true")));
        QVERIFY(!log.any(QStringLiteral("error")));
        QVERIFY(!log.any(QStringLiteral("offline")));
        QVERIFY(provider->lastTarget(QStringLiteral("/live/")).startsWith("/live/tester/s3cret/"));
        QCOMPARE(provider->lastHeader(QStringLiteral("/live/"), "User-Agent"), QByteArray("Velkaran v1"));

        // The open line names the address with its password segment hidden.
        const QString open = lines.filter(QStringLiteral("[WIN-PLAYER] open: ")).value(0);
        QVERIFY2(open.contains(QStringLiteral("/live/tester/***/1.ts (vod=false)")), qPrintable(open));
        for (const QString &l : lines)
            QVERIFY2(!l.contains(QStringLiteral("s3cret")), qPrintable(l));
    }

    // A finite title fails once, without a retry, whatever goes wrong before playback.
    void brokenTitleIsFatal_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("404") << "404";
        QTest::newRow("refused") << "refused";
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("empty") << "empty";
    }
    void brokenTitleIsFatal()
    {
        QFETCH(QString, kind);
        QString url = movieUrl(*provider);
        if (kind == QLatin1String("404")) {
            provider->setOverride(QStringLiteral("/movie/"), {.body = QByteArray("Not found"), .contentType = QByteArray("text/plain"), .status = 404});
        } else if (kind == QLatin1String("refused")) {
            url = closedLocalAddress() + QStringLiteral("/live/u/p/1.ts");
        } else if (kind == QLatin1String("garbage")) {
            QByteArray junk(256 * 1024, '\0');
            QRandomGenerator gen(7);
            for (auto &c : junk)
                c = char(gen.bounded(256));
            provider->setOverride(QStringLiteral("/movie/"), {.body = junk, .contentType = QByteArray("video/mp2t")});
        } else {
            provider->setOverride(QStringLiteral("/movie/"), {.body = QByteArray(), .contentType = QByteArray("video/mp2t")});
        }
        auto *b = makeBackend();
        b->open(url, 3, true);
        QTRY_VERIFY_WITH_TIMEOUT(log.any(QStringLiteral("offline")), 20000);
        QCOMPARE(log.states(), (QStringList{QStringLiteral("state:BUFFERING"), QStringLiteral("offline:MPV_ERROR/fatal")}));
        QVariantMap last;
        for (const QVariantMap &e : log.events)
            if (e.value(QStringLiteral("type")) == QLatin1String("offline"))
                last = e;
        QCOMPARE(last.value(QStringLiteral("message")).toString(), QStringLiteral("Erro de reprodução"));
    }

    // A finite title that ends reports ENDED and the end event, and is not reopened.
    void finiteTitleEnds()
    {
        auto *b = makeBackend();
        b->open(movieUrl(*provider), 3, true);
        b->setSpeed(4.0);
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("ended")), 20000);
        QCOMPARE(log.states(), (QStringList{QStringLiteral("state:BUFFERING"), QStringLiteral("state:READY"),
                                            QStringLiteral("state:ENDED"), QStringLiteral("ended")}));
        QTest::qWait(300);
        QCOMPARE(provider->requestCount(QStringLiteral("/movie/")), 1);
        QVERIFY(b->durationMs() > 4000);
    }

    void audioOnlyStreamPlays()
    {
        auto *b = makeBackend();
        b->open(movieUrl(*provider, QStringLiteral("9.mp3")), 3, true);
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("state:READY")), 15000);
        QVERIFY(!log.any(QStringLiteral("offline")));
    }

    // A reopen after a stall says that playback came back: nothing else changes in libmpv's pause or
    // idle state on the way, and the live screen takes its reconnect panel down on that news.
    void stalledStreamPlaysAgainAfterItsReopen()
    {
        const QByteArray ts = fileBytes(PlayerFixture::media(QStringLiteral("sample.ts")));
        provider->setOverride(QStringLiteral("/live/"), {.body = ts, .contentType = QByteArray("video/mp2t"),
                                                         .stallAfterBytes = ts.size() / 3});
        f->context.backendTimings.stallWatchdog = 500ms;
        f->context.backendTimings.reopenDelay = 50ms;
        auto *b = makeBackend();
        b->open(liveUrl(*provider), 3, false);
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("error:BUFFER_TIMEOUT#1/3")), 20000);
        provider->clearOverrides();
        QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("state:READY")), 2, 20000);
        const QStringList afterError = log.statesAndPlayingAfter(QStringLiteral("error:BUFFER_TIMEOUT#1/3"));
        QCOMPARE(afterError.mid(0, 4), (QStringList{QStringLiteral("state:BUFFERING"), QStringLiteral("playing:false"),
                                                    QStringLiteral("playing:true"), QStringLiteral("state:READY")}));
    }

    // A stream that answers only after the give-up: the give-up ended the load, so the provider sees
    // its client leave and nothing plays behind the offline notice.
    void giveUpStopsTheLoad_data()
    {
        QTest::addColumn<bool>("vod");
        QTest::addColumn<QStringList>("expected");
        const QString b = QStringLiteral("state:BUFFERING");
        QTest::newRow("live channel after its reopen")
            << false << QStringList{b, QStringLiteral("error:BUFFER_TIMEOUT#1/1"), b,
                                    QStringLiteral("offline:BUFFER_TIMEOUT/max_retries_exceeded")};
        QTest::newRow("movie") << true << QStringList{b, QStringLiteral("offline:BUFFER_TIMEOUT/fatal")};
    }
    void giveUpStopsTheLoad()
    {
        QFETCH(bool, vod);
        QFETCH(QStringList, expected);
        provider->setOverride(QStringLiteral("/live/"), {.delayMs = 3000});
        f->context.backendTimings.startWatchdog = 300ms;
        f->context.backendTimings.reopenDelay = 50ms;
        auto *b = makeBackend();
        MpvSoftwareRenderer renderer(b->videoController(), QSize(160, 120));
        b->open(liveUrl(*provider), 1, vod);
        QTRY_VERIFY_WITH_TIMEOUT(log.any(QStringLiteral("offline")), 20000);
        QCOMPARE(log.states(), expected);
        const int requests = provider->requestCount(QStringLiteral("/live/"));
        QTRY_COMPARE_WITH_TIMEOUT(provider->hangUps(QStringLiteral("/live/")), requests, 20000);
        QCOMPARE(log.states(), expected);
        QVERIFY(!log.contains(QStringLiteral("playing:true")));
        QCOMPARE(renderer.frameCount(), 0);
    }

    // The demuxer options are one merged list: the protocol whitelist survives the reconnect options.
    void demuxerOptionsKeepTheWhitelist()
    {
        auto *b = makeBackend();
        const QVariantMap options = b->playerProperty(QStringLiteral("demuxer-lavf-o")).toMap();
        QCOMPARE(options.value(QStringLiteral("protocol_whitelist")).toString(),
                 QStringLiteral("udp,rtp,tcp,tls,data,file,http,https,crypto"));
        QCOMPARE(options.value(QStringLiteral("reconnect")).toString(), QStringLiteral("1"));
        QCOMPARE(options.value(QStringLiteral("reconnect_streamed")).toString(), QStringLiteral("1"));
        QCOMPARE(options.value(QStringLiteral("reconnect_delay_max")).toString(), QStringLiteral("4"));
    }

    void setSpeedClamps_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("expected");
        QTest::newRow("too fast") << 10.0 << 4.0;
        QTest::newRow("too slow") << 0.1 << 0.25;
        QTest::newRow("in range") << 1.5 << 1.5;
    }
    void setSpeedClamps()
    {
        QFETCH(double, speed);
        QFETCH(double, expected);
        auto *b = makeBackend();
        b->setSpeed(speed);
        QTRY_COMPARE(b->playerSpeed(), expected);
    }

    // The player volume is gain × level, or 0 while muted; mute changes neither gain nor level. Writes
    // reach libmpv without waiting, so the checks wait for them.
    void volumeFollowsDesktopAudio()
    {
        f->audio.setLevel(80);
        auto *b = makeBackend();
        QTRY_COMPARE(b->playerVolume(), 80.0);
        b->setVolume(0.5);
        QTRY_COMPARE(b->playerVolume(), 40.0);
        b->setVolume(3.0);
        QCOMPARE(b->gain(), 1.0);
        QTRY_COMPARE(b->playerVolume(), 80.0);
        b->setVolume(-1.0);
        QCOMPARE(b->gain(), 0.0);
        QTRY_COMPARE(b->playerVolume(), 0.0);
        b->setVolume(0.5);
        QTRY_COMPARE(b->playerVolume(), 40.0);
        f->audio.toggleMute();
        QTRY_COMPARE(b->playerVolume(), 0.0);
        QCOMPARE(b->gain(), 0.5);
        QCOMPARE(f->audio.level(), 80.0);
        f->audio.toggleMute();
        QTRY_COMPARE(b->playerVolume(), 40.0);
        f->audio.setLevel(60);
        QTRY_COMPARE(b->playerVolume(), 30.0);
        b->dispose();
        f->audio.setLevel(100); // no longer followed, and harmless
        QTRY_COMPARE(b->playerVolume(), -1.0);
    }

    // The picture arrives upright: libmpv's software render of orientation.ts has red on top.
    void softwareFrameIsUpright()
    {
        auto *b = makeBackend();
        MpvSoftwareRenderer renderer(b->videoController(), QSize(160, 120));
        // Its render context is made once the backend's core has started.
        QTRY_VERIFY(renderer.isValid());
        b->open(PlayerFixture::media(QStringLiteral("orientation.ts")), 0, true);
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("state:READY")), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(renderer.frameCount() >= 3, 10000);
        const QImage frame = renderer.lastFrame();
        QCOMPARE(frame.format(), QImage::Format_RGB32);
        const QColor top = frame.pixelColor(80, 20);
        const QColor bottom = frame.pixelColor(80, 100);
        QVERIFY2(top.red() > 180 && top.blue() < 80, qPrintable(top.name()));
        QVERIFY2(bottom.blue() > 180 && bottom.red() < 80, qPrintable(bottom.name()));
        QCOMPARE(top.alpha(), 255);
        b->dispose(); // frees the render context before the core
        QVERIFY(!renderer.isValid());
    }

    // Loading may end at the first picture; the previous channel's last picture must not count for a
    // channel that never sends anything.
    void zapToSilentChannelWhilePictureShows()
    {
        f->context.backendTimings.startWatchdog = 1500ms;
        f->context.backendTimings.reopenDelay = 50ms;
        auto *b = makeBackend();
        MpvSoftwareRenderer renderer(b->videoController(), QSize(160, 120));
        b->open(liveUrl(*provider, 1), 3, false);
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("state:READY")), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(renderer.frameCount() >= 3, 10000);
        log = {};
        provider->setOverride(QStringLiteral("/live/"), {.delayMs = 60000});
        b->open(liveUrl(*provider, 2), 3, false);
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("error:BUFFER_TIMEOUT#1/3")), 15000);
        QCOMPARE(log.states().mid(0, 2),
                 (QStringList{QStringLiteral("state:BUFFERING"), QStringLiteral("error:BUFFER_TIMEOUT#1/3")}));
    }

    // libmpv refuses numeric locales with a decimal comma; the wrapper sets "C" itself.
    void worksUnderADecimalCommaLocale()
    {
        if (!std::setlocale(LC_NUMERIC, "pt_PT.UTF-8"))
            QSKIP("pt_PT.UTF-8 is not generated here");
        auto *b = makeBackend();
        b->setSpeed(1.5);
        QTRY_COMPARE(b->playerSpeed(), 1.5);
        b->open(movieUrl(*provider), 0, true);
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("state:READY")), 15000);
        std::setlocale(LC_NUMERIC, "C");
    }

    // The core starts on a worker thread, so the calls come before it exists: none is lost, and the
    // open waits for it.
    void callsBeforeTheCoreStartsAreKept()
    {
        auto *b = makeBackend();
        b->setSpeed(2.0);
        b->open(movieUrl(*provider), 0, true);
        QVERIFY(log.events.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("state:READY")), 15000);
        QCOMPARE(b->playerSpeed(), 2.0);
        QVERIFY(!log.any(QStringLiteral("offline")));
    }

    // A player that goes before its core has started lets the core go as soon as it exists: nothing is
    // opened or reported, and the exit's wait ends.
    void closedBeforeTheCoreStarts_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("disposed") << false;
        QTest::newRow("deleted") << true;
    }

    void closedBeforeTheCoreStarts()
    {
        QFETCH(bool, deleted);
        auto *b = makeBackend();
        b->open(liveUrl(*provider), 3, false);
        if (deleted)
            backend.reset();
        else
            b->dispose();
        QVERIFY(MpvCore::finishTeardowns(20000));
        QCoreApplication::processEvents();
        QVERIFY(log.events.isEmpty());
        QVERIFY(provider->lastTarget(QStringLiteral("/live/")).isEmpty());
    }

    // Opening and disposing many players leaves no thread behind once their cores have ended.
    void manyBackendsLeaveNoThreads()
    {
        {
            DesktopPlayerBackend warm(f->context, [](const QVariantMap &) {});
            warm.open(liveUrl(*provider), 0, false);
            QTest::qWait(200);
        }
        MpvCore::finishTeardowns();
        const int baseline = threadCount();
        for (int i = 0; i < 50; ++i) {
            DesktopPlayerBackend b(f->context, [](const QVariantMap &) {});
            b.open(liveUrl(*provider), 0, false);
            QCoreApplication::processEvents();
            b.dispose();
        }
        MpvCore::finishTeardowns();
        QTRY_VERIFY2_WITH_TIMEOUT(threadCount() <= baseline, qPrintable(threadNames()), 10000);
    }
};

QTEST_GUILESS_MAIN(TestDesktopPlayerBackend)
#include "test_desktop_player_backend.moc"
