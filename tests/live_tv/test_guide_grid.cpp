#include "live_fixture.h"
#include "support/fake_provider.h"
#include "support/settle.h"
#include "support/temp_store.h"

#include "catchup_player_screen.h"
#include "screen_navigator.h"

#include "api/xtream_service.h"
#include "guide_grid.h"
#include "live/guide_timeline.h"
#include "platform/clock.h"
#include "storage/storage_service.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <ctime>

namespace {
const QTimeZone kLisbon("Europe/Lisbon");

QDateTime lisbon(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), kLisbon);
}

// One channel's guide answer; times as Unix seconds, titles in Base64 as panels send them.
QByteArray guide(const QList<std::tuple<QDateTime, QDateTime, QString>> &programmes)
{
    QJsonArray listings;
    for (const auto &[start, stop, title] : programmes) {
        listings.append(QJsonObject{{QStringLiteral("title"), QString::fromLatin1(title.toUtf8().toBase64())},
                                    {QStringLiteral("description"), QString::fromLatin1((title + QStringLiteral(", o resumo.")).toUtf8().toBase64())},
                                    {QStringLiteral("start_timestamp"), QString::number(start.toSecsSinceEpoch())},
                                    {QStringLiteral("stop_timestamp"), QString::number(stop.toSecsSinceEpoch())}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("epg_listings"), listings}}).toJson(QJsonDocument::Compact);
}

QJsonObject channelJson(qint64 id, const QString &name, bool archive)
{
    QJsonObject o = FakeCatalogue::liveChannel(id, name, QStringLiteral("1"));
    o.insert(QStringLiteral("tv_archive"), archive ? 1 : 0);
    return o;
}

LiveChannel channel(qint64 id, const QString &name, bool archive)
{
    return LiveChannel{id, name, QString(), QStringLiteral("1"), archive};
}

// The night of the spring clock change in Lisbon (01:00 becomes 02:00 on 29 March 2026), seen at
// 23:10 the evening before: programmes across midnight and across the change, one channel with an
// archive, one without, one with no guide at all.
FakeCatalogue springNight()
{
    FakeCatalogue c = FakeCatalogue::fixture();
    c.liveStreams = QJsonArray{channelJson(11, QStringLiteral("Um"), true), channelJson(12, QStringLiteral("Dois"), false),
                               channelJson(13, QStringLiteral("Três"), false)};
    c.guides.insert(11, guide({{lisbon(2026, 3, 26, 20, 0), lisbon(2026, 3, 26, 21, 0), QStringLiteral("Ontem à Noite")},
                               {lisbon(2026, 3, 28, 22, 0), lisbon(2026, 3, 28, 23, 0), QStringLiteral("Jornal")},
                               {lisbon(2026, 3, 28, 23, 0), lisbon(2026, 3, 29, 0, 30), QStringLiteral("Filme da Noite")},
                               {lisbon(2026, 3, 29, 0, 30), lisbon(2026, 3, 29, 2, 30), QStringLiteral("Madrugada")},
                               {lisbon(2026, 3, 29, 2, 30), lisbon(2026, 3, 29, 4, 0), QStringLiteral("Manhã")}}));
    c.guides.insert(12, guide({{lisbon(2026, 3, 26, 20, 0), lisbon(2026, 3, 26, 21, 0), QStringLiteral("Fora de Alcance")},
                               {lisbon(2026, 3, 28, 21, 0), lisbon(2026, 3, 28, 22, 30), QStringLiteral("Tarde")},
                               {lisbon(2026, 3, 28, 22, 30), lisbon(2026, 3, 28, 23, 45), QStringLiteral("Desporto")},
                               {lisbon(2026, 3, 28, 23, 45), lisbon(2026, 3, 29, 0, 15), QStringLiteral("Resumo")},
                               {lisbon(2026, 3, 29, 0, 15), lisbon(2026, 3, 29, 3, 0), QStringLiteral("Série")}}));
    c.guides.insert(13, QByteArrayLiteral("{\"epg_listings\":[]}"));
    return c;
}

struct Env
{
    TempStore temp;
    StorageService storage{*temp.storage};
    ManualClock clock{lisbon(2026, 3, 28, 23, 10).toLocalTime()};
    FakeProvider provider;
    XtreamService xtream{storage, clock};
    GuideGrid grid{xtream, clock};
    QList<LiveChannel> channels;

    explicit Env(FakeCatalogue catalogue) : provider(std::move(catalogue))
    {
        provider.start();
        provider.storeLine(storage);
    }

    GuideRows rows() const
    {
        return {[this] { return int(channels.size()); }, [this](int i) { return channels.at(i); }};
    }

    bool allLoaded(int from, int to) const
    {
        for (int i = from; i < to; ++i)
            if (!grid.isLoaded(channels.at(i).stream_id))
                return false;
        return true;
    }

    QString focusedName() const { return grid.focusChannel(); }
    QString focusedTitle() const
    {
        const auto e = grid.focusedProgramme();
        return e ? e->title : QString();
    }
};

void press(GuideGrid &grid, Qt::Key key)
{
    QVERIFY(grid.key(key));
}
} // namespace

class TestGuideGrid : public QObject
{
    Q_OBJECT

private slots:
    // Slot starts on the wall clock of the zone, whatever the clocks did that night.
    void slotStart_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QDateTime>("slot");
        QTest::newRow("within the hour") << lisbon(2026, 6, 10, 20, 44) << lisbon(2026, 6, 10, 20, 30);
        QTest::newRow("on the boundary") << lisbon(2026, 6, 10, 20, 30) << lisbon(2026, 6, 10, 20, 30);
        QTest::newRow("before midnight") << lisbon(2026, 6, 10, 23, 59) << lisbon(2026, 6, 10, 23, 30);
        QTest::newRow("after the spring change") << lisbon(2026, 3, 29, 2, 10) << lisbon(2026, 3, 29, 2, 0);
        // In autumn 01:00-02:00 comes twice: first in summer time (00:xx UTC), then in winter time.
        const QDateTime firstPass = QDateTime(QDate(2026, 10, 25), QTime(0, 45), QTimeZone::utc());
        const QDateTime secondPass = QDateTime(QDate(2026, 10, 25), QTime(1, 45), QTimeZone::utc());
        QTest::newRow("autumn, first 01:45") << firstPass.toTimeZone(kLisbon)
                                             << QDateTime(QDate(2026, 10, 25), QTime(0, 30), QTimeZone::utc());
        QTest::newRow("autumn, second 01:45") << secondPass.toTimeZone(kLisbon)
                                              << QDateTime(QDate(2026, 10, 25), QTime(1, 30), QTimeZone::utc());
        // A zone whose offset is not a whole hour still gets slots on its own half hours.
        QTest::newRow("Kathmandu") << QDateTime(QDate(2026, 6, 10), QTime(20, 50), QTimeZone("Asia/Kathmandu"))
                                   << QDateTime(QDate(2026, 6, 10), QTime(20, 30), QTimeZone("Asia/Kathmandu"));
    }
    void slotStart()
    {
        QFETCH(QDateTime, time);
        QFETCH(QDateTime, slot);
        QCOMPARE(GuideTimeline::slotStart(time).toSecsSinceEpoch(), slot.toSecsSinceEpoch());
    }

    // The ruler's labels: every slot lasts 30 real minutes, so the clocks' changes show as a skipped or
    // repeated hour, and midnight rolls over to the next date.
    void slotLabels_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<int>("newDayAt");
        QTest::newRow("midnight") << lisbon(2026, 6, 10, 23, 0) << lisbon(2026, 6, 11, 1, 0)
                                  << QStringList{"23:00", "23:30", "00:00", "00:30"} << 2;
        QTest::newRow("spring forward") << lisbon(2026, 3, 29, 0, 0) << lisbon(2026, 3, 29, 3, 0)
                                        << QStringList{"00:00", "00:30", "02:00", "02:30"} << -1;
        QTest::newRow("autumn back") << lisbon(2026, 10, 25, 0, 0)
                                     << QDateTime(QDate(2026, 10, 25), QTime(2, 0), QTimeZone::utc()).toTimeZone(kLisbon)
                                     << QStringList{"00:00", "00:30", "01:00", "01:30", "01:00", "01:30"} << -1;
    }
    void slotLabels()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(QStringList, labels);
        QFETCH(int, newDayAt);
        const QList<QDateTime> starts = GuideTimeline::slotsBetween(from, to);
        QStringList shown;
        for (int i = 0; i < starts.size(); ++i) {
            shown << GuideTimeline::slotLabel(starts.at(i));
            QCOMPARE(starts.at(i).toSecsSinceEpoch() - from.toSecsSinceEpoch(), i * GuideTimeline::kSlotSecs);
            if (i > 0)
                QCOMPARE(starts.at(i).date() != starts.at(i - 1).date(), i == newDayAt);
        }
        QCOMPARE(shown, labels);
    }

    // How far a row reaches: two hours before now's slot, seven calendar days for an archive, a day ahead.
    void reach_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("archive");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::newRow("just after midnight") << lisbon(2026, 6, 11, 0, 10) << false << lisbon(2026, 6, 10, 22, 0)
                                             << lisbon(2026, 6, 12, 0, 30);
        QTest::newRow("two hours back over the spring change") << lisbon(2026, 3, 29, 2, 40) << false
                                                               << lisbon(2026, 3, 28, 23, 30) << lisbon(2026, 3, 30, 3, 0);
        QTest::newRow("archive, a week over the spring change") << lisbon(2026, 4, 1, 12, 0) << true
                                                                << lisbon(2026, 3, 26, 0, 0) << lisbon(2026, 4, 2, 12, 30);
    }
    void reach()
    {
        QFETCH(QDateTime, now);
        QFETCH(bool, archive);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QCOMPARE(GuideTimeline::rowStart(now, archive), start);
        QCOMPARE(GuideTimeline::windowEnd(now), end);
    }

    // Left/Right go along a row; Up/Down to the programme at the same time on the next channel,
    // keeping that time over a row without a guide; nothing goes past the reach of a row.
    void keyMoves()
    {
        Env env(springNight());
        env.channels = {channel(11, QStringLiteral("Um"), true), channel(12, QStringLiteral("Dois"), false),
                        channel(13, QStringLiteral("Três"), false)};
        env.grid.setViewport(3, 3 * 3600);
        env.grid.open(env.rows());
        SETTLE_OR_FAIL([&] { return env.allLoaded(0, 3); }, 10000, "the guides never arrived");
        QCOMPARE(env.focusedName(), QStringLiteral("Um"));
        QCOMPARE(env.focusedTitle(), QStringLiteral("Filme da Noite"));
        QCOMPARE(env.grid.focusKind(), int(GuideGrid::Live));
        QCOMPARE(env.grid.focusDescription(), QStringLiteral("Filme da Noite, o resumo."));

        struct Step
        {
            Qt::Key key;
            const char *channel;
            const char *title; // "" = no guide
            const char *time;  // the panel's time text, when checked
        };
        const Step steps[] = {
            {Qt::Key_Down, "Dois", "Desporto", "Hoje · 22:30 - 23:45"},
            {Qt::Key_Down, "Três", "", nullptr},
            {Qt::Key_Down, "Três", "", nullptr},
            {Qt::Key_Up, "Dois", "Desporto", nullptr},
            {Qt::Key_Right, "Dois", "Resumo", "Hoje · 23:45 - 00:15"},
            {Qt::Key_Up, "Um", "Filme da Noite", nullptr},
            // Across midnight and the change of the clocks: 00:30 to 02:30 is one real hour.
            {Qt::Key_Right, "Um", "Madrugada", "Amanhã · 00:30 - 02:30"},
            {Qt::Key_Down, "Dois", "Série", nullptr},
            {Qt::Key_Left, "Dois", "Resumo", nullptr},
            {Qt::Key_Left, "Dois", "Desporto", nullptr},
            {Qt::Key_Left, "Dois", "Tarde", nullptr},
            // Two days back is beyond a channel without an archive.
            {Qt::Key_Left, "Dois", "Tarde", nullptr},
            {Qt::Key_Up, "Um", "Jornal", nullptr},
            {Qt::Key_Left, "Um", "Ontem à Noite", "Qui · 20:00 - 21:00"},
            {Qt::Key_Down, "Dois", "Tarde", nullptr},
            {Qt::Key_Up, "Um", "Ontem à Noite", nullptr},
            {Qt::Key_Right, "Um", "Jornal", nullptr},
        };
        int n = 0;
        for (const Step &s : steps) {
            ++n;
            press(env.grid, s.key);
            const QByteArray where = "step " + QByteArray::number(n);
            QVERIFY2(env.focusedName() == QString::fromUtf8(s.channel), where + " channel " + env.focusedName().toUtf8());
            QVERIFY2(env.focusedTitle() == QString::fromUtf8(s.title), where + " title " + env.focusedTitle().toUtf8());
            if (s.time)
                QVERIFY2(env.grid.focusTime() == QString::fromUtf8(s.time), where + " time " + env.grid.focusTime().toUtf8());
            // The focused programme is always in view.
            const auto e = env.grid.focusedProgramme();
            if (e) {
                const QDateTime viewEnd = env.grid.viewStart().addSecs(env.grid.spanSecs());
                QVERIFY2(e->stop > env.grid.viewStart() && e->start < viewEnd, where);
            }
        }
    }

    // OK: a programme on air (or a channel without a guide) plays the channel; an ended one on a channel
    // with an archive goes to catch-up; anything else shows its details, which Back closes.
    void okByProgramme_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<qint64>("streamId");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("catchupPlayer");
        QTest::newRow("on air") << QList<int>{} << "play" << qint64(11) << "Filme da Noite" << true;
        QTest::newRow("ended, archive") << QList<int>{Qt::Key_Left} << "catchup" << qint64(11) << "Jornal" << true;
        QTest::newRow("ended, archive, no catch-up player") << QList<int>{Qt::Key_Left} << "details" << qint64(11) << "Jornal" << false;
        QTest::newRow("ended, no archive") << QList<int>{Qt::Key_Down, Qt::Key_Left} << "details" << qint64(12) << "Tarde" << true;
        QTest::newRow("later") << QList<int>{Qt::Key_Right, Qt::Key_Right} << "details" << qint64(11) << "Manhã" << true;
        QTest::newRow("no guide") << QList<int>{Qt::Key_Down, Qt::Key_Down} << "play" << qint64(13) << "" << true;
    }
    void okByProgramme()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, outcome);
        QFETCH(qint64, streamId);
        QFETCH(QString, title);
        QFETCH(bool, catchupPlayer);
        Env env(springNight());
        env.grid.setCatchupAvailable(catchupPlayer);
        env.channels = {channel(11, QStringLiteral("Um"), true), channel(12, QStringLiteral("Dois"), false),
                        channel(13, QStringLiteral("Três"), false)};
        env.grid.open(env.rows());
        SETTLE_OR_FAIL([&] { return env.allLoaded(0, 3); }, 10000, "the guides never arrived");
        for (int k : keys)
            press(env.grid, Qt::Key(k));
        QSignalSpy play(&env.grid, &GuideGrid::playRequested);
        QSignalSpy catchup(&env.grid, &GuideGrid::catchupRequested);
        press(env.grid, Qt::Key_Return);
        QCOMPARE(play.size(), outcome == QLatin1String("play") ? 1 : 0);
        QCOMPARE(catchup.size(), outcome == QLatin1String("catchup") ? 1 : 0);
        QCOMPARE(env.grid.detailsOpen(), outcome == QLatin1String("details"));
        QCOMPARE(env.focusedTitle(), title);
        if (!play.isEmpty())
            QCOMPARE(play.first().first().value<LiveChannel>().stream_id, streamId);
        if (!catchup.isEmpty()) {
            QCOMPARE(catchup.first().first().value<LiveChannel>().stream_id, streamId);
            QCOMPARE(catchup.first().at(1).value<EpgEntry>().title, title);
        }
        if (env.grid.detailsOpen()) {
            // The details hold the keys; Back closes them and the grid stays.
            press(env.grid, Qt::Key_Down);
            QCOMPARE(env.focusedTitle(), title);
            press(env.grid, Qt::Key_Escape);
            QVERIFY(!env.grid.detailsOpen());
            QVERIFY(env.grid.isOpen());
        }
        press(env.grid, Qt::Key_Escape);
        QVERIFY(!env.grid.isOpen());
    }

    // Guides are asked for the rows in view and a margin only; a page moves the view a screen and asks
    // for the new rows; rows seen once are not asked again, also after the grid was closed and
    // reopened; requests of rows paged past before their turn are never sent.
    void loadsWhatIsInView()
    {
        FakeCatalogue catalogue = FakeCatalogue::fixture();
        QList<LiveChannel> channels;
        QJsonArray streams;
        for (int i = 0; i < 60; ++i) {
            streams.append(channelJson(1000 + i, QStringLiteral("Canal %1").arg(i), i % 2 == 0));
            channels << channel(1000 + i, QStringLiteral("Canal %1").arg(i), i % 2 == 0);
        }
        catalogue.liveStreams = streams;
        Env env(catalogue);
        env.clock.set(QDateTime::currentDateTime());
        env.channels = channels;
        const int page = 8;
        const int margin = GuideGrid::kMarginRows;
        env.grid.setViewport(page, 3 * 3600);
        env.grid.open(env.rows());
        SETTLE_OR_FAIL([&] { return env.allLoaded(0, page + margin); }, 10000, "the first rows never loaded");
        QCOMPARE(env.provider.requestCount(QStringLiteral("get_simple_data_table")), page + margin);
        QVERIFY(!env.grid.isRequested(channels.at(page + margin).stream_id));
        QVERIFY(env.grid.focusedProgramme().has_value());

        press(env.grid, Qt::Key_PageDown);
        QCOMPARE(env.grid.focusedRow(), page);
        QCOMPARE(env.grid.firstRow(), page);
        SETTLE_OR_FAIL([&] { return env.allLoaded(page - margin, 2 * page + margin); }, 10000, "the next page never loaded");
        QCOMPARE(env.provider.requestCount(QStringLiteral("get_simple_data_table")), 2 * page + margin);
        QCOMPARE(env.grid.heldGuides(), 2 * page + margin);

        press(env.grid, Qt::Key_PageUp);
        QCOMPARE(env.grid.firstRow(), 0);
        env.grid.close();
        env.grid.open(env.rows());
        QTest::qWait(0);
        QCOMPARE(env.provider.requestCount(QStringLiteral("get_simple_data_table")), 2 * page + margin);

        // Slow answers: five pages go by, the first two with the event loop running between them (their
        // requests start, four at a time), the last three in one burst; rows paged past before their
        // turn never reach the server.
        env.provider.resetCounts();
        env.provider.setOverride(QStringLiteral("get_simple_data_table"), {.delayMs = 300});
        for (int i = 0; i < 2; ++i) {
            press(env.grid, Qt::Key_PageDown);
            QTest::qWait(20);
        }
        for (int i = 0; i < 3; ++i)
            press(env.grid, Qt::Key_PageDown);
        const int first = env.grid.firstRow();
        QCOMPARE(first, 5 * page);
        SETTLE_OR_FAIL([&] { return env.allLoaded(first - margin, first + page + margin); }, 20000, "the far rows never loaded");
        QCOMPARE(env.provider.requestCount(QStringLiteral("get_simple_data_table")),
                 XtreamService::kGuideInFlight + page + 2 * margin);
        QVERIFY(!env.grid.isLoaded(channels.at(3 * page).stream_id));
        QVERIFY(!env.grid.isRequested(channels.at(3 * page).stream_id));
        env.grid.close();
        QVERIFY(!env.grid.key(Qt::Key_Down));
    }

    // From the section: OK on an ended programme of an archive channel pushes the catch-up player with
    // the programme's start written in the panel's own zone, as the catch-up browser does; the live
    // channel stops under it and plays again, and the grid is still there, when the player goes.
    void endedProgrammeOpensCatchup()
    {
        FakeCatalogue catalogue = FakeCatalogue::fixture();
        catalogue.serverTimezone = QStringLiteral("America/New_York");
        LiveTest::Fixture f(catalogue);
        QVERIFY(f.start());
        ScreenNavigator navigator;
        // The home shell's place at the bottom of the stack.
        navigator.push(std::make_unique<ScreenModel>(QUrl()));
        LiveTvServices services{f.xtream,   f.player.settings, f.favorites, f.parental, f.pin, f.controller,
                                f.window,   f.player.context,  f.channels,  f.deviceInfo, f.clock, nullptr, &navigator};
        auto section = std::make_unique<LiveTvSection>(services, LiveTvShellHooks{}, f.timings);
        SETTLE_OR_FAIL([&] { return !section->browser()->loading(); }, 10000, "the live TV browser never loaded");
        // A channel plays under the grid; it stops for the catch-up player and comes back after it.
        QCoro::waitFor(section->_selectChannel(section->browser()->allChannels().first()));
        QTRY_VERIFY_WITH_TIMEOUT(section->playback()->engine()->isPlaying(), 20000);
        section->openGuide();
        GuideGrid &grid = *section->guide();
        QVERIFY(grid.isOpen());
        QCOMPARE(grid.focusChannel(), QStringLiteral("RTP 1"));
        SETTLE_OR_FAIL([&] { return grid.focusedProgramme().has_value(); }, 10000, "the guide never arrived");
        QVERIFY(grid.key(Qt::Key_Left));
        QCOMPARE(grid.focusKind(), int(GuideGrid::Ended));
        const EpgEntry past = *grid.focusedProgramme();
        QVERIFY(grid.key(Qt::Key_Return));
        QTRY_COMPARE(navigator.depth(), 2);
        auto *player = qobject_cast<CatchupPlayerScreen *>(navigator.current());
        QVERIFY(player);
        const QString start = past.start.toTimeZone(QTimeZone("America/New_York")).toString(QStringLiteral("yyyy-MM-dd:HH-mm"));
        QVERIFY2(player->address().endsWith(QStringLiteral("/60/") + start + QStringLiteral("/101.ts")),
                 qPrintable(player->address()));
        QCOMPARE(player->title(), past.title);
        QCOMPARE(player->timeRange(), past.timeRange());
        QTRY_VERIFY(!section->playback()->engine()->isPlaying());
        player->close();
        QTRY_COMPARE(navigator.depth(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(section->playback()->engine()->isPlaying(), 20000);
        QVERIFY(grid.isOpen());
        QVERIFY(section->_handleBack());
        QVERIFY(!grid.isOpen());
    }

    // Opened from the category list the grid shows every channel a search could, never one of a locked
    // category; opened on a category, that category's channels (favourites as the sidebar has them).
    void rowsAreTheShownChannels()
    {
        LiveTest::Fixture f;
        QVERIFY(f.start());
        f.favorites.toggleFavorite(201);
        f.parental.setParentalEnabled(true);
        LiveTvSection &section = f.open();
        GuideGrid &grid = *section.guide();
        const auto ids = [&] {
            QList<qint64> out;
            for (int i = 0; i < grid.rowCount(); ++i)
                out << grid.channelAt(i).stream_id;
            return out;
        };
        section.openGuide();
        QVERIFY(grid.isOpen());
        QVERIFY(ids().contains(101));
        QVERIFY(!ids().contains(301));
        QVERIFY(section._handleBack());
        f.openCategory(QStringLiteral("2"));
        QTRY_VERIFY(f.browser().showingChannels());
        section.openGuide();
        QCOMPARE(ids(), f.shownIds());
        f.browser().backToCategories();
        QTRY_VERIFY(!f.browser().showingChannels());
        f.openCategory(QLatin1String(LiveChannelBrowser::kFavoritesId));
        QTRY_VERIFY(f.browser().showingChannels());
        section.openGuide();
        QCOMPARE(ids(), QList<qint64>{201});
    }
};

int main(int argc, char **argv)
{
    // The grid works in local time: Lisbon, with its clock changes, for every run.
    qputenv("TZ", "Europe/Lisbon");
    tzset();
    QGuiApplication app(argc, argv);
    TestGuideGrid test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_guide_grid.moc"
