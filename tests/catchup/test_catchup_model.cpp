// The catch-up section driven without a window: real store, real HTTP to the fake provider, real
// libmpv on generated media, the clock seam for "now", Lisbon's clock changes for local time.
#include "catchup_fixture.h"

#include "catchup_days.h"
#include "catchup_player_screen.h"
#include "key_map.h"

#include <QFile>
#include <QSignalSpy>

using namespace CatchupTest;

namespace {
// Builds the time in the process's local time (Qt's default for a date and time with no zone), so
// it is Lisbon time only because initTestCase calls useLisbonTime before any test runs.
QDateTime lisbon(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi));
}

// Writes the time with no zone or offset, as a guide listing gives it; the section must then read
// it as local time.
QString at(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Keeps the ids in the browser's order, so comparing lists checks both which categories are shown
// and their order.
QList<QString> categoryIds(const CatchupBrowser &b)
{
    QList<QString> ids;
    for (const LiveCategory &c : b.categories())
        ids << c.category_id;
    return ids;
}

// Collects the stream ids of the channels on show, in the order shown, so tests can check for
// server order.
QList<qint64> shownIds(const CatchupBrowser &b)
{
    QList<qint64> ids;
    for (const LiveChannel &c : b.displayedChannels())
        ids << c.stream_id;
    return ids;
}

// Stands in for the application's lifecycle notifications.
class Lifecycle : public QObject
{
    Q_OBJECT
signals:
    void paused();
    void resumed();
};
} // namespace

class TestCatchupModel : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every test, because lisbon(), at() and the day boundaries all depend on the
    // local zone being Lisbon's.
    void initTestCase() { useLisbonTime(); }

    void onlyCategoriesWithArchiveChannels()
    {
        Fixture f;
        QVERIFY(f.start());
        f.open();
        auto &b = f.browser();
        QVERIFY(!b.noArchive());
        // Category "2" of the demo catalogue is left out: a category is listed only if it has at
        // least one archive channel.
        QCOMPARE(categoryIds(b), (QList<QString>{QStringLiteral("1"), QStringLiteral("3")}));
        QCOMPARE(b.categoryRows()->data(b.categoryRows()->index(0), CatchupCategoryModel::SubtitleRole).toString(),
                 QStringLiteral("2 canais"));
        QCOMPARE(b.headerTitle(), QStringLiteral("Catch-up"));
        // The count is the number of categories shown (two), not the number of channels.
        QCOMPARE(b.headerCount(), 2);

        // A category shows only its archive channels, in server order; Left returns to the categories
        // with the focus on the one last opened.
        QSignalSpy focus(&b, &CatchupBrowser::listFocusRequested);
        // Row 1 is category "3", whose only archive channel is 301.
        b.categoryActivated(1);
        QCOMPARE(shownIds(b), (QList<qint64>{301}));
        b.backToCategories();
        b.categoryActivated(0);
        QCOMPARE(shownIds(b), (QList<qint64>{101, 103}));
        QCOMPARE(b.headerTitle(), QStringLiteral("Notícias"));
        QCOMPARE(b.headerCount(), 2);
        // Right on a channel is not handled, so the key is left for the main area.
        QVERIFY(!b.channelKey(Qt::Key_Right, Qt::NoModifier));
        // With the third argument true, Left is not taken and the list stays on the channels; only
        // a plain Left goes back.
        QVERIFY(!b.channelKey(Qt::Key_Left, Qt::NoModifier, true));
        QVERIFY(b.showingChannels());
        QVERIFY(b.channelKey(Qt::Key_Left, Qt::NoModifier));
        QVERIFY(!b.showingChannels());
        // The focus request names the category list and row 0, the category opened last.
        QCOMPARE(focus.last().at(0).toInt(), int(CatchupBrowser::CategoryList));
        QCOMPARE(focus.last().at(1).toInt(), 0);

        // The picked channel is marked and takes the focus when its list is built again.
        QSignalSpy picked(&b, &CatchupBrowser::channelPicked);
        b.categoryActivated(0);
        // Row 1 of category "1" is stream 103, because the channels keep server order 101, 103.
        b.channelActivated(1);
        QCOMPARE(picked.size(), 1);
        // The guide takes the channel without blocking, so the test polls until it arrives.
        QTRY_VERIFY(f.guide().hasChannel());
        QCOMPARE(f.guide().channel()->stream_id, 103);
        QVERIFY(b.isSelected(103));
        b.backToCategories();
        b.categoryActivated(0);
        // After the list is rebuilt, the focus goes to the picked channel's row rather than to the
        // first row.
        QCOMPARE(b.channelFocusIndex(), 1);
    }

    void noArchivePanel_data()
    {
        QTest::addColumn<QJsonArray>("channels");
        QTest::addColumn<int>("status");
        // Each channel here has a different archive value: "0", none at all, and the non-numeric
        // "yes". The row expects none of them to count as an archive.
        const QJsonArray without{channel(1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("0")),
                                 channel(2, QStringLiteral("B"), QStringLiteral("1"), QJsonValue::Undefined),
                                 channel(3, QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("yes"))};
        QTest::newRow("no channel keeps an archive") << without << 200;
        // Keeps the real channels but makes their request fail, so a broken catalogue ends in the
        // same panel as a catalogue without archives.
        QTest::newRow("catalogue fails") << catalogue().liveStreams << 500;
    }

    void noArchivePanel()
    {
        QFETCH(QJsonArray, channels);
        QFETCH(int, status);
        FakeCatalogue c = catalogue();
        c.liveStreams = channels;
        Fixture f(c);
        QVERIFY(f.start());
        // The override is set before open(), so the section's own request for get_live_streams
        // gets this status.
        if (status != 200)
            f.provider.setOverride(QStringLiteral("get_live_streams"), {.status = status});
        f.open();
        auto &b = f.browser();
        // Loading must be over before the panel shows, both on an empty answer and on a failed
        // one.
        QVERIFY(!b.loading());
        QVERIFY(b.noArchive());
        QVERIFY(b.categories().isEmpty());
    }

    // Days are the last seven calendar dates; each runs from its midnight to the next one, so across a
    // change of the clocks the tiles keep their dates and their programmes.
    void daysAndTheirProgrammes_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QJsonArray>("guide");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<int>("day");
        QTest::addColumn<QStringList>("titles");

        // Clocks go forward on Sunday 29 March 2026 and back on Sunday 25 October 2026.
        const QJsonArray spring{
            listing(QStringLiteral("Noite"), at(lisbon(2026, 3, 28, 23, 30)), at(lisbon(2026, 3, 29, 0, 30))),
            listing(QStringLiteral("Fecho"), at(lisbon(2026, 3, 27, 23, 0)), at(lisbon(2026, 3, 27, 23, 59))),
            listing(QStringLiteral("Madrugada"), at(lisbon(2026, 3, 28, 0, 0)), at(lisbon(2026, 3, 28, 0, 45))),
            listing(QStringLiteral("Hora nova"), at(lisbon(2026, 3, 29, 3, 0)), at(lisbon(2026, 3, 29, 4, 0)))};
        // Tiles run newest first: index 0 is today, 1 is yesterday, and the rest are short weekday
        // names. 31 March 2026 is a Tuesday, so index 2 is Sunday the 29th.
        const QStringList springLabels{QStringLiteral("Hoje"), QStringLiteral("Ontem"), QStringLiteral("Dom"),
                                       QStringLiteral("Sáb"), QStringLiteral("Sex"), QStringLiteral("Qui"),
                                       QStringLiteral("Qua")};
        const QStringList springDates{QStringLiteral("31/03"), QStringLiteral("30/03"), QStringLiteral("29/03"),
                                      QStringLiteral("28/03"), QStringLiteral("27/03"), QStringLiteral("26/03"),
                                      QStringLiteral("25/03")};
        // Noon on the Tuesday after the spring change, so the change day (29/03) is tile 2 and the
        // day before it is tile 3.
        const QDateTime springNow = lisbon(2026, 3, 31, 12, 0);
        // Tile 3 is 28/03: Madrugada (00:00) and also Noite, which starts at 23:30 and crosses
        // midnight. Titles are in order of start time, not in the order of the listing.
        QTest::newRow("day before the spring change") << springNow << spring << springLabels << springDates << 3
                                                      << QStringList{QStringLiteral("Madrugada"), QStringLiteral("Noite")};
        // Fecho ends at 23:59 on the 27th, so it shows on that day only.
        QTest::newRow("two days before it") << springNow << spring << springLabels << springDates << 4
                                            << QStringList{QStringLiteral("Fecho")};
        // The 23-hour day of 29/03 shows Noite, which runs until 00:30, and Hora nova at 03:00,
        // the first hour after the clocks jump.
        QTest::newRow("the change's day, midnight programme too")
            << springNow << spring << springLabels << springDates << 2
            << QStringList{QStringLiteral("Noite"), QStringLiteral("Hora nova")};
        // Nothing in the listing touches 31/03, so today is empty and the state should be
        // NoProgrammes.
        QTest::newRow("nothing today") << springNow << spring << springLabels << springDates << 0 << QStringList{};

        const QJsonArray autumn{
            listing(QStringLiteral("Tarde"), at(lisbon(2026, 10, 25, 23, 30)), at(lisbon(2026, 10, 26, 0, 15))),
            listing(QStringLiteral("Cedo"), at(lisbon(2026, 10, 25, 0, 10)), at(lisbon(2026, 10, 25, 0, 50)))};
        const QStringList autumnLabels{QStringLiteral("Hoje"), QStringLiteral("Ontem"), QStringLiteral("Dom"),
                                       QStringLiteral("Sáb"), QStringLiteral("Sex"), QStringLiteral("Qui"),
                                       QStringLiteral("Qua")};
        const QStringList autumnDates{QStringLiteral("27/10"), QStringLiteral("26/10"), QStringLiteral("25/10"),
                                      QStringLiteral("24/10"), QStringLiteral("23/10"), QStringLiteral("22/10"),
                                      QStringLiteral("21/10")};
        const QDateTime autumnNow = lisbon(2026, 10, 27, 9, 0);
        // 25/10 has 25 hours. Tarde at 23:30 falls in its last hour, after the repeated hour, and
        // still belongs to this date, with Cedo at 00:10.
        QTest::newRow("the 25-hour day") << autumnNow << autumn << autumnLabels << autumnDates << 2
                                         << QStringList{QStringLiteral("Cedo"), QStringLiteral("Tarde")};
        // Tarde runs until 00:15 on 26/10, so it also appears on the next day's tile.
        QTest::newRow("the day after it") << autumnNow << autumn << autumnLabels << autumnDates << 1
                                          << QStringList{QStringLiteral("Tarde")};

        // Unreadable times count as "now": the programme is today's.
        const QJsonArray unreadable{listing(QStringLiteral("Sem hora"), QStringLiteral("amanhã"), QStringLiteral("??"))};
        QTest::newRow("unreadable times") << springNow << unreadable << springLabels << springDates << 0
                                          << QStringList{QStringLiteral("Sem hora")};
    }

    void daysAndTheirProgrammes()
    {
        QFETCH(QDateTime, now);
        QFETCH(QJsonArray, guide);
        QFETCH(int, day);
        Fixture f;
        QVERIFY(f.start());
        // The clock is set before open(), so the days are built from this fixed now and not from
        // the machine clock.
        f.clock.set(now);
        f.serveGuide(guide);
        f.open();
        auto &g = f.guide();
        QStringList labels, dates;
        for (int i = 0; i < g.dayRows()->rowCount(); ++i) {
            labels << g.dayRows()->data(g.dayRows()->index(i), CatchupDayModel::LabelRole).toString();
            dates << g.dayRows()->data(g.dayRows()->index(i), CatchupDayModel::DateRole).toString();
            // Every day starts at local midnight, including 29/03 and 25/10, whose lengths differ
            // because of the clock change.
            QCOMPARE(CatchupDays::startOf(g.days().at(i)).time(), QTime(0, 0));
        }
        QTEST(labels, "labels");
        QTEST(dates, "dates");

        f.pick(101);
        // The day is picked after the channel, because picking a channel resets the day.
        f.pickDay(day);
        QCOMPARE(g.selectedDayIndex(), day);
        QTEST(f.titles(), "titles");
        // QTEST already compared the titles; fetching them again lets the expected list state
        // follow from whether any are expected.
        QFETCH(QStringList, titles);
        QCOMPARE(g.listState(), int(titles.isEmpty() ? CatchupGuide::NoProgrammes : CatchupGuide::Programmes));
    }

    void emptyGuideAndChannelChoiceStartsToday()
    {
        Fixture f;
        QVERIFY(f.start());
        const QDateTime now = lisbon(2026, 5, 14, 20, 0);
        f.clock.set(now);
        // One programme, from 20:00 to 21:00 yesterday, is the only listing, so today has nothing
        // and yesterday has exactly this one.
        f.serveGuide({listing(QStringLiteral("Ontem à noite"), at(now.addDays(-1)), at(now.addDays(-1).addSecs(3600)))});
        f.open();
        auto &g = f.guide();
        // Before any channel is picked, the guide already reports NoProgrammes rather than a
        // separate state.
        QCOMPARE(g.listState(), int(CatchupGuide::NoProgrammes));
        f.pick(101);
        QCOMPARE(g.listState(), int(CatchupGuide::NoProgrammes));
        f.pickDay(1);
        QCOMPARE(f.titles(), QStringList{QStringLiteral("Ontem à noite")});

        // Another channel starts on today again.
        f.pick(103);
        // Picking another channel sets the day back to today, even though day 1 was picked before.
        QCOMPARE(g.selectedDay(), now.date());
        QCOMPARE(g.selectedDayIndex(), 0);
        QVERIFY(f.titles().isEmpty());

        // An empty guide says so on every day.
        f.serveGuide(QJsonArray{});
        f.pick(301);
        // An empty guide answer gives NoGuide rather than NoProgrammes, and the state stays
        // NoGuide whichever day is picked.
        QCOMPARE(g.listState(), int(CatchupGuide::NoGuide));
        f.pickDay(5);
        QCOMPARE(g.listState(), int(CatchupGuide::NoGuide));
        // A guide answered with 404 also leaves the state at NoGuide.
        f.serveGuide(FakeProvider::Override{.status = 404});
        f.pickDay(2);
        QCOMPARE(g.listState(), int(CatchupGuide::NoGuide));
    }

    // Only ended programmes play; the address carries the whole minutes, clamped to 1..1440, and the
    // start in the server's zone (local time without one), with the line's user name and password
    // percent-encoded.
    void playAddress_data()
    {
        QTest::addColumn<QString>("serverZone");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("stop");
        QTest::addColumn<QString>("tail"); // "" = cannot be played

        // The clock time for every row. Ended means stop is strictly before this time.
        const QDateTime now = lisbon(2026, 7, 10, 21, 0);
        const QDateTime evening = lisbon(2026, 7, 9, 20, 5);
        // 3 hours is 180 minutes. The start is written as date:HH-MM in local time when no server
        // zone is given.
        QTest::newRow("three hours") << QString() << evening << evening.addSecs(3 * 3600)
                                     << QStringLiteral("/180/2026-07-09:20-05/101.ts");
        // Zero minutes is raised to the floor of 1.
        QTest::newRow("stop equals start") << QString() << evening << evening << QStringLiteral("/1/2026-07-09:20-05/101.ts");
        // 48 hours is 2880 minutes, cut down to the ceiling of 1440. The start is the 7th at
        // 21:00.
        QTest::newRow("two days") << QString() << now.addDays(-3) << now.addDays(-1)
                                  << QStringLiteral("/1440/2026-07-07:21-00/101.ts");
        // 45 min 59 s counts as 45 whole minutes; leftover seconds never round up.
        QTest::newRow("seconds are cut") << QString() << evening << evening.addSecs(45 * 60 + 59)
                                         << QStringLiteral("/45/2026-07-09:20-05/101.ts");
        // In July Lisbon is UTC+1 and Tokyo UTC+9, so 20:05 becomes 04:05 the next day.
        QTest::newRow("server in Tokyo") << QStringLiteral("Asia/Tokyo") << evening << evening.addSecs(1800)
                                         << QStringLiteral("/30/2026-07-10:04-05/101.ts");
        // São Paulo is UTC-3, four hours behind summer Lisbon, so 20:05 becomes 16:05 the same
        // day.
        QTest::newRow("server in Sao Paulo") << QStringLiteral("America/Sao_Paulo") << evening << evening.addSecs(1800)
                                             << QStringLiteral("/30/2026-07-09:16-05/101.ts");
        // An unknown zone name falls back to local time, giving the same start as when no zone is
        // given.
        QTest::newRow("unknown zone") << QStringLiteral("Atlantis/Capital") << evening << evening.addSecs(1800)
                                      << QStringLiteral("/30/2026-07-09:20-05/101.ts");
        QTest::newRow("on air") << QString() << now.addSecs(-600) << now.addSecs(600) << QString();
        QTest::newRow("later") << QString() << now.addSecs(600) << now.addSecs(1200) << QString();
        // A stop equal to now is not ended, so this one cannot be played.
        QTest::newRow("ends right now") << QString() << now.addSecs(-600) << now << QString();
    }

    void playAddress()
    {
        QFETCH(QString, serverZone);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, stop);
        QFETCH(QString, tail);
        FakeCatalogue c = catalogue();
        c.serverTimezone = serverZone;
        Fixture f(c);
        // The space, slash, hash and percent test the encoding: "ana maria" becomes ana%20maria
        // and "p/ss#1%" becomes p%2Fss%231%25.
        f.provider.setCredentials(QStringLiteral("ana maria"), QStringLiteral("p/ss#1%"));
        QVERIFY(f.start());
        f.clock.set(lisbon(2026, 7, 10, 21, 0));
        f.serveGuide({listing(QStringLiteral("Programa"), at(start), at(stop))});
        f.open();
        auto &g = f.guide();
        // With no channel picked yet, playing is refused and the call returns false.
        QVERIFY(!g._playProgramme(EpgEntry{QStringLiteral("x"), {}, start, stop})); // no channel yet
        f.pick(101);
        // Opens the tile for the programme's start date, or tile 0 if that date is not one of the
        // days.
        f.pickDay(int(g.days().indexOf(start.date())) >= 0 ? int(g.days().indexOf(start.date())) : 0);
        QCOMPARE(g.programmes().size(), 1);
        const int kind = g.programmeRows()->data(g.programmeRows()->index(0), CatchupProgrammeModel::KindRole).toInt();
        // The row kind is Ended exactly for the rows that have an address.
        QCOMPARE(kind == CatchupGuide::Ended, !tail.isEmpty());

        QSignalSpy played(&g, &CatchupGuide::playRequested);
        g.programmeActivated(0);
        if (tail.isEmpty()) {
            QCOMPARE(played.size(), 0);
            return;
        }
        QCOMPARE(played.size(), 1);
        const auto request = played.first().first().value<CatchupRequest>();
        // The address is the provider's base URL, then /timeshift/, the encoded user and password,
        // then minutes/start/stream id.ts.
        QCOMPARE(request.address, f.provider.baseUrl() + QStringLiteral("/timeshift/ana%20maria/p%2Fss%231%25") + tail);
        QCOMPARE(request.channelName, QStringLiteral("RTP 1"));
        QCOMPARE(request.title, QStringLiteral("Programa"));
        // The request takes its time range from the programme as the guide shows it.
        QCOMPARE(request.timeRange, g.programmes().first().timeRange());
    }

    // A programme chosen before the account answer has named the panel's zone waits for it, then
    // plays with its start in that zone.
    void aProgrammeChosenEarlyWaitsForTheZone()
    {
        FakeCatalogue c = catalogue();
        c.serverTimezone = QStringLiteral("Asia/Tokyo");
        Fixture f(c);
        QVERIFY(f.start());
        f.clock.set(lisbon(2026, 7, 10, 21, 0));
        const QDateTime evening = lisbon(2026, 7, 9, 20, 5);
        f.serveGuide({listing(QStringLiteral("Programa"), at(evening), at(evening.addSecs(1800)))});
        // The override with an empty target delays answers by 4 s, so the account answer that
        // names the zone arrives after the programme is chosen.
        f.provider.setOverride(QString(), {.delayMs = 4000});
        // The screen is built by hand instead of through f.open(), so the test does not wait for
        // the late answers before it goes on.
        f.screen = std::make_unique<CatchupScreen>(f.services(), f.timings);
        QTRY_VERIFY_WITH_TIMEOUT(!f.browser().loading(), 10000);
        auto &g = f.guide();
        f.pick(101);
        f.pickDay(int(g.days().indexOf(evening.date())));
        QCOMPARE(g.programmes().size(), 1);
        QSignalSpy played(&g, &CatchupGuide::playRequested);
        g.programmeActivated(0);
        // The press is held back while the zone is unknown: nothing is emitted yet.
        QVERIFY(!g.serverZoneKnown());
        QCOMPARE(played.size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(played.size(), 1, 20000);
        QVERIFY(g.serverZoneKnown());
        const auto request = played.first().first().value<CatchupRequest>();
        // Once the zone is known, the start is Tokyo time (20:05 Lisbon is 04:05 the next day),
        // not the local time of the moment of the press.
        QVERIFY2(request.address.endsWith(QStringLiteral("/30/2026-07-10:04-05/101.ts")), qPrintable(request.address));
    }

    // The player opens the address in live mode, takes the window full screen, keeps the display
    // awake, answers its keys and the lifecycle, and undoes all of it when it closes.
    void playerPlaysAndClosesCleanly()
    {
        Fixture f;
        QVERIFY(f.start());
        // Short timings make hiding the controls and polling the position fast enough for the
        // test's timeouts.
        f.timings.controlsHideMs = 200;
        f.timings.positionPollMs = 50;
        Lifecycle lifecycle;
        f.pushBase();
        // The raw user name and password go into the address here; the fake provider's target is
        // later checked against the same string.
        const QString address = f.provider.baseUrl()
                                + QStringLiteral("/timeshift/%1/%2/60/2026-07-09:20-05/101.ts").arg(f.provider.username(), f.provider.password());
        f.navigator.push(std::make_unique<CatchupPlayerScreen>(
                             f.services(&lifecycle),
                             CatchupRequest{address, QStringLiteral("RTP 1"), QStringLiteral("Telejornal"), QStringLiteral("20:05 - 21:05")},
                             f.timings),
                         0);
        auto *player = qobject_cast<CatchupPlayerScreen *>(f.navigator.current());
        QVERIFY(player);
        // Opening the player alone sets full screen, blocks the display from sleeping and shows
        // the controls with the spinner, before any media arrives.
        QVERIFY(f.port.fullScreen);
        QVERIFY(f.player.keepAwake.inhibited());
        QVERIFY(player->controlsVisible());
        QVERIFY(player->buffering());
        QTRY_VERIFY_WITH_TIMEOUT(player->playing(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!player->buffering(), 20000);
        QCOMPARE(f.provider.lastTarget(QStringLiteral("/timeshift/")),
                 QStringLiteral("/timeshift/%1/%2/60/2026-07-09:20-05/101.ts").arg(f.provider.username(), f.provider.password()).toUtf8());
        // The duration text stays "00:00" until the engine reports a length.
        QTRY_VERIFY_WITH_TIMEOUT(player->durationText() != QStringLiteral("00:00"), 20000);

        // The controls hide by themselves; any key brings them back, OK also pauses.
        QTRY_VERIFY_WITH_TIMEOUT(!player->controlsVisible(), 10000);
        // F5 is not handled, so it returns false, but it still brings the controls back.
        QVERIFY(!player->key(Qt::Key_F5));
        QVERIFY(player->controlsVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!player->controlsVisible(), 10000);
        // OK is handled: it shows the controls and pauses, and a second OK plays again.
        QVERIFY(player->key(Qt::Key_Return));
        QVERIFY(player->controlsVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!player->playing(), 10000);
        QVERIFY(player->key(Qt::Key_Return));
        QTRY_VERIFY_WITH_TIMEOUT(player->playing(), 10000);
        // A click toggles them.
        player->clicked();
        QVERIFY(!player->controlsVisible());
        player->clicked();
        QVERIFY(player->controlsVisible());

        // The application in the background pauses the programme; back again, it plays on.
        emit lifecycle.paused();
        QTRY_VERIFY_WITH_TIMEOUT(!player->playing(), 10000);
        emit lifecycle.resumed();
        QTRY_VERIFY_WITH_TIMEOUT(player->playing(), 10000);

        // Popping the player undoes everything it set up: keep-awake, full screen, and the engine,
        // which is disposed.
        QVERIFY(f.navigator.pop(0));
        QVERIFY(!f.player.keepAwake.inhibited());
        QVERIFY(!f.port.fullScreen);
        QVERIFY(player->proxy()->engine()->isDisposed());
        // Emitted after the pop to show that a closed player no longer reacts to the lifecycle.
        emit lifecycle.paused(); // no longer observed
    }

    // Quick Right presses add up from the target of the one before, not from the last position the
    // engine reported; a held slider or step button keeps the controls (no hide timer runs).
    void playerStepsAndPointerHolds()
    {
        Fixture f;
        QVERIFY(f.start());
        f.timings.controlsHideMs = 200;
        f.timings.positionPollMs = 50;
        QFile feature(PlayerFixture::media(QStringLiteral("feature.ts")));
        QVERIFY(feature.open(QIODevice::ReadOnly));
        // Serves the generated feature file for every timeshift request, so the stream is long and
        // seekable.
        f.provider.setOverride(QStringLiteral("/timeshift/"), {.body = feature.readAll(), .contentType = "video/mp2t"});
        f.pushBase();
        f.navigator.push(std::make_unique<CatchupPlayerScreen>(
                             f.services(),
                             CatchupRequest{f.provider.baseUrl() + QStringLiteral("/timeshift/tester/s3cret/60/2026-07-09:20-05/101.ts"),
                                            QStringLiteral("RTP 1"), QStringLiteral("X"), QStringLiteral("20:05 - 21:05")},
                             f.timings),
                         0);
        auto *player = qobject_cast<CatchupPlayerScreen *>(f.navigator.current());
        // Needs at least 50 s of media, so that three steps forward fit inside it.
        QTRY_VERIFY_WITH_TIMEOUT(player->playing() && player->durationMs() >= 50000, 20000);
        // Reads the engine's position first, so that `from` is fresh and not the last polled
        // value.
        player->proxy()->pollPosition();
        const qint64 from = player->proxy()->position();
        for (int i = 0; i < 3; ++i)
            QVERIFY(player->key(Qt::Key_Right));
        // The shown position is already the added-up target right after the presses. Each step
        // starts from the target of the step before, so three presses add three full steps.
        QVERIFY(player->positionMs() >= from + 3 * CatchupTimings::kStepMs);
        QTRY_VERIFY_WITH_TIMEOUT(!player->pendingTargetMs(), 20000);
        // When the seek is done, the engine's position is allowed to be up to 2 s short of the
        // target.
        QVERIFY(player->proxy()->position() >= from + 3 * CatchupTimings::kStepMs - 2000);

        // While the pointer holds a control, the controls stay up and no hide timer runs, even
        // after a key.
        player->setPointerHeld(true);
        QVERIFY(player->controlsVisible());
        QVERIFY(!player->hideTimerRunning());
        QVERIFY(player->key(Qt::Key_Left));
        QVERIFY(!player->hideTimerRunning());
        QVERIFY(player->controlsVisible());
        player->setPointerHeld(false);
        // Letting go starts the hide timer again, so the controls then hide on their own.
        QVERIFY(player->hideTimerRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!player->controlsVisible(), 10000);
    }

    void playerTimeTexts_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0LL << QStringLiteral("00:00");
        // 307999 ms is 307 s, shown as 05:07. The leftover milliseconds are dropped, not rounded.
        QTest::newRow("minutes") << 307999LL << QStringLiteral("05:07");
        // From one hour up, the text becomes H:MM:SS, with the hour not padded.
        QTest::newRow("an hour") << 3600000LL << QStringLiteral("1:00:00");
        QTest::newRow("hours") << 3907000LL << QStringLiteral("1:05:07");
    }

    void playerTimeTexts()
    {
        QFETCH(qint64, ms);
        QTEST(CatchupPlayerScreen::timeText(ms), "text");
    }

    // An archive that answers 404: the engine reopens, then gives up; the spinner goes and nothing
    // else is shown.
    void missingArchiveEndsBlack()
    {
        Fixture f;
        QVERIFY(f.start());
        // A short reopen delay lets the engine's retries finish within the test's timeout.
        f.player.context.backendTimings.reopenDelay = std::chrono::milliseconds(100);
        f.provider.setOverride(QStringLiteral("/timeshift/"), {.status = 404});
        f.pushBase();
        f.navigator.push(std::make_unique<CatchupPlayerScreen>(
                             f.services(),
                             CatchupRequest{f.provider.baseUrl() + QStringLiteral("/timeshift/tester/s3cret/60/2026-07-09:20-05/101.ts"),
                                            QStringLiteral("RTP 1"), QStringLiteral("X"), QStringLiteral("20:05 - 21:05")},
                             f.timings),
                         0);
        auto *player = qobject_cast<CatchupPlayerScreen *>(f.navigator.current());
        // Every open gets a 404. The engine retries, then goes offline, and the player stops
        // showing the spinner.
        QTRY_VERIFY_WITH_TIMEOUT(player->proxy()->state().offline, 30000);
        QVERIFY(!player->buffering());
        QVERIFY(!player->playing());
        // More than one timeshift request proves the engine reopened at least once before it gave
        // up.
        QVERIFY(f.provider.requestCount(QStringLiteral("/timeshift/")) > 1);
    }
};

// QTEST_MAIN creates a full application object, since these tests drive the player and its window
// state.
QTEST_MAIN(TestCatchupModel)
#include "test_catchup_model.moc"
