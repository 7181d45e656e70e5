// The radio player over real libmpv and the fake provider's audio streams: playing, pause, the idle
// watch and its three retries, only the latest of quick choices, next station, and the end of the
// sound when the section goes.
#include "radio_fixture.h"

#include "log/console.h"

#include <QRegularExpression>

using namespace RadioTest;

namespace {
constexpr int kPlayWait = 20000;
const QString kPlaying = QStringLiteral("A reproduzir");
const QString kPaused = QStringLiteral("Em pausa");
const QString kReconnecting = QStringLiteral("A reconectar...");
const QString kFailed = QStringLiteral("Falha ao ligar");

// Every status the panel showed, in order, without repeats.
struct StatusTrail
{
    QStringList seen;
    void follow(RadioPlayback &p)
    {
        QObject::connect(&p, &RadioPlayback::statusChanged, &p, [this, &p] {
            if (seen.isEmpty() || seen.last() != p.statusText())
                seen << p.statusText();
        });
    }
};
} // namespace

class TestRadioPlayback : public QObject
{
    Q_OBJECT

private slots:
    void playsPausesAndResumesAStation()
    {
        Fixture f;
        QVERIFY(f.start());
        f.open();
        QCOMPARE(f.playback().hasStation(), false);
        f.chooseStation(401);
        QCOMPARE(f.playback().stationName(), QStringLiteral("Mega Hits"));
        QTRY_COMPARE_WITH_TIMEOUT(f.status(), kPlaying, kPlayWait);
        QVERIFY(f.provider.lastTarget(QStringLiteral("/live/")).endsWith("/live/tester/s3cret/401.ts"));
        QCOMPARE(f.playback().rowText(), kPlaying);
        auto *rows = f.browser().stationRows();
        QVERIFY(rows->data(rows->index(f.browser().displayedIndexOf(401)), RadioStationListModel::CurrentRole).toBool());

        f.screen->togglePlayPause();
        QTRY_COMPARE(f.status(), kPaused);
        QCOMPARE(f.playback().rowText(), kPaused);
        f.screen->togglePlayPause();
        QTRY_COMPARE_WITH_TIMEOUT(f.status(), kPlaying, kPlayWait);
        QCOMPARE(f.provider.requestCount(QStringLiteral("/live/")), 1);
    }

    void refusedStationIsRetriedThreeTimesThenGivenUp()
    {
        Fixture f;
        QVERIFY(f.start());
        f.provider.setOverride(QStringLiteral("/live/"), {.status = 404});
        QStringList lines;
        ConsoleTap tap([&](const QString &line) { lines << line; });
        f.open();
        StatusTrail trail;
        trail.follow(f.playback());

        f.chooseStation(201);
        QTRY_COMPARE_WITH_TIMEOUT(f.status(), kFailed, kPlayWait);
        QCOMPARE(f.playback().retryAttempts(), 3);
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^\\[RADIO\\] play #\\d+: "))).size(), 4);
        QCOMPARE(lines.filter(QStringLiteral("[RADIO] retry ")).size(), 3);
        QVERIFY2(trail.seen.contains(kReconnecting), qPrintable(trail.seen.join(" | ")));
        QVERIFY(!lines.join('\n').contains(QStringLiteral("s3cret")));

        // Choosing it again starts over.
        f.provider.clearOverrides();
        f.chooseStation(201);
        QCOMPARE(f.playback().retryAttempts(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(f.status(), kPlaying, kPlayWait);
    }

    // Every drop is reopened, also after three retries that brought the sound back: a retry that
    // recovers starts the count again, so the fourth drop shows the reconnecting state like the first.
    void stationThatKeepsDroppingIsReopenedEveryTime()
    {
        Fixture f;
        QVERIFY(f.start());
        f.provider.setOverride(QStringLiteral("/live/"), {.body = Fixture::shortSound(), .contentType = "audio/mpeg"});
        f.open();
        StatusTrail trail;
        trail.follow(f.playback());
        f.chooseStation(202);
        QTRY_COMPARE_WITH_TIMEOUT(f.status(), kPlaying, kPlayWait);
        QTRY_VERIFY_WITH_TIMEOUT(f.provider.requestCount(QStringLiteral("/live/")) >= 2, kPlayWait);
        QTRY_VERIFY_WITH_TIMEOUT(f.playback().retryAttempts() >= 1, kPlayWait);
        QVERIFY2(trail.seen.contains(kReconnecting), qPrintable(trail.seen.join(" | ")));
        // The first play and five reopens: two more than one run of retries allows.
        QTRY_VERIFY_WITH_TIMEOUT(f.provider.requestCount(QStringLiteral("/live/")) >= 6, 3 * kPlayWait);
        QVERIFY2(trail.seen.count(kReconnecting) >= 5, qPrintable(trail.seen.join(" | ")));
        QVERIFY2(!trail.seen.contains(kFailed), qPrintable(trail.seen.join(" | ")));
    }

    void onlyTheLatestOfQuickChoicesPlays()
    {
        Fixture f;
        QVERIFY(f.start());
        QStringList lines;
        ConsoleTap tap([&](const QString &line) { lines << line; });
        f.open();
        f.chooseStation(201);
        f.chooseStation(202);
        f.chooseStation(401);
        QTRY_COMPARE_WITH_TIMEOUT(f.status(), kPlaying, kPlayWait);
        QCOMPARE(f.playback().stationId(), 401);
        // Only the last choice ever plays; the earlier ones neither play nor fail. (On a busy machine the
        // last one may need a retry of its own before it plays.)
        const QStringList playing = lines.filter(QStringLiteral("[RADIO] playing #"));
        QVERIFY(!playing.isEmpty());
        for (const QString &line : playing)
            QVERIFY2(line.endsWith(QStringLiteral(": Mega Hits")), qPrintable(line));
        for (const char *stale : {"play #1 failed", "play #2 failed"})
            QVERIFY(lines.filter(QLatin1String(stale)).isEmpty());
        QVERIFY(f.provider.lastTarget(QStringLiteral("/live/")).endsWith("/401.ts"));
    }

    void nextStationFollowsTheDisplayedListWithoutWrapping()
    {
        Fixture f;
        QVERIFY(f.start());
        f.open();
        f.chooseStation(402);
        f.screen->playNext();
        QCOMPARE(f.playback().stationId(), 403);
        const int request = f.playback().playRequest();
        f.screen->playNext();
        QCOMPARE(f.playback().stationId(), 403);
        QCOMPARE(f.playback().playRequest(), request);

        // From a station the list no longer shows, next goes to the list's first.
        f.browser().categoryActivated(f.categoryRow(QStringLiteral("2")));
        QTRY_COMPARE(f.shownIds(), (QList<qint64>{201, 202}));
        f.screen->playNext();
        QCOMPARE(f.playback().stationId(), 201);
        QTRY_COMPARE_WITH_TIMEOUT(f.status(), kPlaying, kPlayWait);
    }

    void leavingTheSectionStopsTheSound()
    {
        Fixture f;
        QVERIFY(f.start());
        f.open();
        f.chooseStation(201);
        QTRY_COMPARE_WITH_TIMEOUT(f.status(), kPlaying, kPlayWait);
        QCOMPARE(f.provider.hangUps(QStringLiteral("/live/")), 0);
        f.screen.reset();
        QTRY_COMPARE_WITH_TIMEOUT(f.provider.hangUps(QStringLiteral("/live/")), 1, kPlayWait);
    }
};

QTEST_GUILESS_MAIN(TestRadioPlayback)
#include "test_radio_playback.moc"
