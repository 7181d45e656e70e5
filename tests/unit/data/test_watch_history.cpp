/*
 * Exercises WatchHistoryService over a DataFixture store. It covers the keep-or-remove rule by
 * progress, the exact stored JSON, track choices, the cap and move-to-front order, reading damaged
 * stored text, store read and write failures, setting aside unreadable text, and rewriting stream
 * addresses for new credentials. History bundles a fixture, a log-line collector and a service
 * that logs into it. save and ids shorten the common calls. Several tests call restart on the
 * fixture and build a second service to check that what was written reads back the same.
 */
#include "data_fixture.h"

#include "data/watch_history_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// The store key the service uses for its JSON array. Tests read and write it raw to check the
// on-disk format.
const QString kKey = QString::fromLatin1(WatchHistoryService::kKey);

struct History
{
    DataFixture f;
    QStringList lines;
    // Members are built in declaration order, so f and lines exist before service takes f.helper
    // and f.clock and captures this for logging.
    WatchHistoryService service{*f.helper, f.clock, [this](const QString &l) { lines.append(l); }};

    void save(const QString &id, qint64 pos, qint64 dur, WatchItemType type = WatchItemType::movie)
    {
        service.saveProgress(id, QStringLiteral("Title ") + id, {}, {}, pos, dur, type,
                             QStringLiteral("http://h/movie/u/p/") + id + QStringLiteral(".mp4"));
    }
    QStringList ids() const
    {
        QStringList out;
        for (const WatchHistoryItem &item : service.getHistory())
            out.append(item.id);
        return out;
    }
};
} // namespace

class TestWatchHistory : public QObject
{
    Q_OBJECT

private slots:
    void saveKeepsOrRemoves_data()
    {
        QTest::addColumn<qint64>("pos");
        QTest::addColumn<qint64>("dur");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("hasProgress");
        QTest::addColumn<QString>("saveLine");

        // Progress is pos/dur with two decimals in the log. 540/600 = 0.90 is kept, and so is
        // exactly 570/600 = 0.95. 580/600 = 0.967 removes the entry.
        QTest::newRow("90% kept") << qint64(540) << qint64(600) << true << true
                                  << "WatchHistory.save: Title 1 pos=540 dur=600 progress=0.90";
        QTest::newRow("96.7% removed") << qint64(580) << qint64(600) << false << false
                                       << "WatchHistory.save: Title 1 pos=580 dur=600 progress=0.97";
        QTest::newRow("exactly 95% kept") << qint64(570) << qint64(600) << true << true
                                          << "WatchHistory.save: Title 1 pos=570 dur=600 progress=0.95";
        // A zero duration cannot give a fraction, so the entry stays but hasProgress is false.
        // 30/600 = 0.05 also stays without hasProgress.
        QTest::newRow("duration 0 kept") << qint64(120) << qint64(0) << true << false
                                         << "WatchHistory.save: Title 1 pos=120 dur=0 progress=0.00";
        QTest::newRow("5% only") << qint64(30) << qint64(600) << true << false
                                 << "WatchHistory.save: Title 1 pos=30 dur=600 progress=0.05";
        QTest::newRow("beyond the end") << qint64(700) << qint64(600) << false << false
                                        << "WatchHistory.save: Title 1 pos=700 dur=600 progress=1.00";
    }
    void saveKeepsOrRemoves()
    {
        QFETCH(qint64, pos);
        QFETCH(qint64, dur);
        QFETCH(bool, kept);
        QFETCH(bool, hasProgress);
        QFETCH(QString, saveLine);

        History h;
        // The earlier save makes the removal rows remove an existing entry, which is why the store
        // must end up as "[]", not merely lack a new one.
        h.save(QStringLiteral("1"), 10, 600); // an earlier save of the same movie
        h.lines.clear();
        h.save(QStringLiteral("1"), pos, dur);

        const auto item = h.service.getItem(QStringLiteral("1"));
        QCOMPARE(item.has_value(), kept);
        // Each save logs exactly two lines: the save line with pos, dur and progress, then either
        // the saved total or the removal notice.
        QCOMPARE(h.lines.value(0), saveLine);
        if (kept) {
            QCOMPARE(item->hasProgress(), hasProgress);
            QCOMPARE(item->positionSeconds, pos);
            QCOMPARE(h.lines.value(1), QStringLiteral("WatchHistory: guardado! total=1"));
        } else {
            QCOMPARE(h.lines.value(1), QStringLiteral("WatchHistory: completado, a remover"));
            QCOMPARE(h.f.raw(kKey), QStringLiteral("[]"));
        }
        QCOMPARE(h.lines.size(), 2);
    }

    void storedFormat()
    {
        History h;
        h.service.saveProgress(QStringLiteral("12_1_5"), QStringLiteral("Série"), QStringLiteral("T1 E5"),
                               QStringLiteral("http://img/c.jpg"), 300, 1500, WatchItemType::episode,
                               QStringLiteral("http://h/series/u/p/99.mkv"));
        const QJsonArray array = QJsonDocument::fromJson(h.f.raw(kKey)->toUtf8()).array();
        QCOMPARE(array.size(), 1);
        // Every field round-trips under these exact keys. lastWatched comes from the fixture
        // clock, which is why it can be compared to one fixed value.
        const QJsonObject expected{{"id", "12_1_5"},
                                   {"title", "Série"},
                                   {"subtitle", "T1 E5"},
                                   {"imageUrl", "http://img/c.jpg"},
                                   {"positionSeconds", 300},
                                   {"durationSeconds", 1500},
                                   {"type", "episode"},
                                   {"lastWatched", 1'700'000'000'123LL},
                                   {"streamUrl", "http://h/series/u/p/99.mkv"}};
        QCOMPARE(array.first().toObject(), expected);

        // And it reads back the same after a restart.
        h.f.restart();
        // A second service over the restarted fixture has to parse the stored text itself, so
        // type, lastWatched and subtitle check reading as well as writing.
        WatchHistoryService again(*h.f.helper, h.f.clock, [](const QString &) {});
        const auto item = again.getItem(QStringLiteral("12_1_5"));
        QVERIFY(item);
        QCOMPARE(item->type, WatchItemType::episode);
        QCOMPARE(item->lastWatched, 1'700'000'000'123LL);
        QCOMPARE(item->subtitle, QStringLiteral("T1 E5"));
    }

    // A track choice is stored with its entry, kept by later saves that make none (of this entry and
    // of others), replaced by a new one, and leaves with the entry when it is finished.
    void trackChoiceTravelsWithItsEntry()
    {
        History h;
        const QString address = QStringLiteral("http://h/movie/u/p/7.mp4");
        // The optional last argument carries the audio and subtitle language choices, stored as
        // audioLanguage and subtitleLanguage.
        h.service.saveProgress(QStringLiteral("7"), QStringLiteral("Filme"), {}, {}, 100, 600, WatchItemType::movie,
                               address, {QStringLiteral("eng"), QStringLiteral("off")});
        QJsonObject stored = QJsonDocument::fromJson(h.f.raw(kKey)->toUtf8()).array().first().toObject();
        QCOMPARE(stored.value("audioLanguage").toString(), QStringLiteral("eng"));
        QCOMPARE(stored.value("subtitleLanguage").toString(), QStringLiteral("off"));

        // Saves without a track choice, both of 7 and of another entry, must leave 7's stored
        // languages as they were.
        h.save(QStringLiteral("7"), 110, 600);
        h.save(QStringLiteral("8"), 10, 600);
        h.f.restart();
        WatchHistoryService again(*h.f.helper, h.f.clock, [](const QString &) {});
        auto item = again.getItem(QStringLiteral("7"));
        QCOMPARE(item->positionSeconds, 110);
        QCOMPARE(item->audioLanguage, QStringLiteral("eng"));
        QCOMPARE(item->subtitleLanguage, QStringLiteral("off"));

        // An empty subtitle in the new choice keeps the stored "off", while the audio language is
        // replaced. Each language is handled on its own.
        again.saveProgress(QStringLiteral("7"), QStringLiteral("Filme"), {}, {}, 120, 600, WatchItemType::movie,
                           address, {QStringLiteral("por"), {}});
        item = again.getItem(QStringLiteral("7"));
        QCOMPARE(item->audioLanguage, QStringLiteral("por"));
        QCOMPARE(item->subtitleLanguage, QStringLiteral("off"));

        // 590/600 is past the removal threshold, so the entry and its languages go. The save at 5
        // seconds that follows starts a fresh entry with no audio language.
        again.saveProgress(QStringLiteral("7"), QStringLiteral("Filme"), {}, {}, 590, 600, WatchItemType::movie, address);
        QVERIFY(!again.getItem(QStringLiteral("7")));
        again.saveProgress(QStringLiteral("7"), QStringLiteral("Filme"), {}, {}, 5, 600, WatchItemType::movie, address);
        QCOMPARE(again.getItem(QStringLiteral("7"))->audioLanguage, QString());
    }

    void capAndMoveToFront()
    {
        History h;
        // 51 saves against a cap of 50. Advancing the clock gives each save a distinct
        // lastWatched, so the order is decided and entry 1, the oldest, is the one dropped.
        for (int i = 1; i <= 51; ++i) {
            h.save(QString::number(i), 60, 600);
            h.f.clock.advanceMs(1000);
        }
        QStringList ids = h.ids();
        QCOMPARE(ids.size(), 50);
        QCOMPARE(ids.first(), QStringLiteral("51"));
        QVERIFY(!ids.contains(QStringLiteral("1"))); // saved least recently
        QCOMPARE(h.lines.last(), QStringLiteral("WatchHistory: guardado! total=50"));

        // Re-saving an existing id moves it to the front instead of adding it again.
        h.save(QStringLiteral("10"), 120, 600);
        // The re-saved entry 10 replaces its old record: the total stays 50, it appears once, it
        // is first, and it has the new position.
        ids = h.ids();
        QCOMPARE(ids.size(), 50);
        QCOMPARE(ids.first(), QStringLiteral("10"));
        QCOMPARE(ids.count(QStringLiteral("10")), 1);
        QCOMPARE(h.service.getItem(QStringLiteral("10"))->positionSeconds, 120);
    }

    // The periodic save and the closing save of one screen, and a save from another screen in
    // between: each is a whole read-change-write, so nothing is lost.
    void consecutiveSavesKeepBoth()
    {
        // The saves interleave two ids. Each save reads the stored list, changes it and writes it
        // back, so the episode saved in between survives the second save of 7.
        History h;
        h.save(QStringLiteral("7"), 100, 600);
        h.save(QStringLiteral("12_1_5"), 50, 1200, WatchItemType::episode);
        h.save(QStringLiteral("7"), 105, 600);
        QCOMPARE(h.ids().size(), 2);
        QCOMPARE(h.service.getItem(QStringLiteral("7"))->positionSeconds, 105);
        QCOMPARE(h.service.getItem(QStringLiteral("12_1_5"))->positionSeconds, 50);
    }

    void progressLabel_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("label");
        // Under an hour the label is minutes and seconds, both two digits, for example 309 gives
        // 05m09s. From an hour up it is hours and two-digit minutes.
        QTest::newRow("0") << qint64(0) << "00m00s";
        QTest::newRow("5m09s") << qint64(309) << "05m09s";
        QTest::newRow("9m") << qint64(540) << "09m00s";
        QTest::newRow("59m59s") << qint64(3599) << "59m59s";
        QTest::newRow("1h") << qint64(3600) << "1h00m";
        QTest::newRow("1h02m") << qint64(3725) << "1h02m";
        QTest::newRow("1h05m") << qint64(3900) << "1h05m";
        // 43259 seconds still gives 12h00m: leftover seconds are dropped, not rounded.
        QTest::newRow("12h") << qint64(43200 + 59) << "12h00m";
    }
    void progressLabel()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, label);
        WatchHistoryItem item;
        item.positionSeconds = seconds;
        QCOMPARE(item.progressLabel(), label);
    }

    // Damaged entries cost only themselves: the good ones are read, and the next save keeps them.
    void storedTexts_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<bool>("firstIsEpisode");
        QTest::addColumn<qint64>("firstLastWatched");

        const QStringList none;
        // Stored text that is not a JSON array reads as an empty history with no skip line. The
        // empty text behaves the same.
        QTest::newRow("not JSON") << "{oops" << none << 0 << false << qint64(0);
        QTest::newRow("object") << R"({"id":"1"})" << none << 0 << false << qint64(0);
        QTest::newRow("number") << "42" << none << 0 << false << qint64(0);
        QTest::newRow("empty text") << "" << none << 0 << false << qint64(0);
        // Once the text is an array, each element that is not a readable entry is skipped and
        // counted. Here both numbers count, so the log reports 2 skipped of 2.
        QTest::newRow("array of numbers") << "[1,2]" << none << 2 << false << qint64(0);
        // A number field must be a JSON integer. Text, a fraction or a boolean makes the whole
        // entry unreadable, not just that field.
        QTest::newRow("text in number field") << R"([{"id":"1","positionSeconds":"10"}])" << none << 1 << false << qint64(0);
        QTest::newRow("fraction") << R"([{"id":"1","durationSeconds":10.5}])" << none << 1 << false << qint64(0);
        QTest::newRow("boolean in number field") << R"([{"id":"1","lastWatched":true}])" << none << 1 << false << qint64(0);
        QTest::newRow("one bad among good")
            << R"([{"id":"1"},{"id":"2","positionSeconds":"x"}])" << QStringList{"1"} << 1 << false << qint64(0);
        // Skipped here are null, "text", [1] and b with an object as duration, four of six. The
        // good entries come back sorted by lastWatched, so c(9) comes before a(5).
        QTest::newRow("every kind of bad element between good ones")
            << R"([{"id":"a","lastWatched":5},null,"text",[1],{"id":"b","durationSeconds":{}},{"id":"c","lastWatched":9}])"
            << QStringList{"c", "a"} << 4 << false << qint64(9);
        QTest::newRow("minimal entry: movie at the epoch") << R"([{"id":"1"}])" << QStringList{"1"} << 0 << false << qint64(0);
        // A numeric id is accepted, a null field counts as absent, and "episode" sets the type.
        // "Episode" with a capital letter does not, so the next row reads as a movie.
        QTest::newRow("number id, null field, episode")
            << R"([{"id":7,"type":"episode","positionSeconds":null}])" << QStringList{"7"} << 0 << true << qint64(0);
        QTest::newRow("unknown type reads movie") << R"([{"id":"1","type":"Episode"}])" << QStringList{"1"} << 0 << false
                                                  << qint64(0);
        QTest::newRow("sorted newest first")
            << R"([{"id":"a","lastWatched":5},{"id":"b","lastWatched":9},{"id":"c","lastWatched":7}])"
            << QStringList{"b", "c", "a"} << 0 << false << qint64(9);
    }
    void storedTexts()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, ids);
        QFETCH(int, skipped);
        QFETCH(bool, firstIsEpisode);
        QFETCH(qint64, firstLastWatched);

        History h;
        h.f.storeRaw(kKey, stored);
        QStringList lines;
        WatchHistoryService service(*h.f.helper, h.f.clock, [&](const QString &l) { lines << l; });
        const QList<WatchHistoryItem> items = service.getHistory();
        QStringList got;
        for (const auto &item : items)
            got.append(item.id);
        QCOMPARE(got, ids);
        if (!items.isEmpty()) {
            QCOMPARE(items.first().type == WatchItemType::episode, firstIsEpisode);
            QCOMPARE(items.first().lastWatched, firstLastWatched);
        }
        // When entries are skipped, exactly one summary line is expected, giving the skipped count
        // and the array length.
        const QStringList skipLines = lines.filter(QStringLiteral("WatchHistory: skipped"));
        if (skipped == 0)
            QVERIFY2(skipLines.isEmpty(), qPrintable(skipLines.join('\n')));
        else
            QCOMPARE(skipLines, QStringList{QStringLiteral("WatchHistory: skipped %1 unreadable of %2 entries")
                                                .arg(skipped)
                                                .arg(QJsonDocument::fromJson(stored.toUtf8()).array().size())});

        // A save keeps every entry that could be read, and never raises.
        service.saveProgress(QStringLiteral("new"), QStringLiteral("T"), {}, {}, 10, 100, WatchItemType::movie, {});
        // After any of these stored texts, a save adds the new entry at the front and keeps every
        // entry that was read. The restart shows the same count reaching the store.
        QCOMPARE(service.getHistory().first().id, QStringLiteral("new"));
        QCOMPARE(service.getHistory().size(), ids.size() + 1);
        h.f.restart();
        QCOMPARE(WatchHistoryService(*h.f.helper, h.f.clock, [](const QString &) {}).getHistory().size(), ids.size() + 1);
    }

    void getItemAndClear()
    {
        History h;
        h.save(QStringLiteral("1"), 60, 600);
        h.save(QStringLiteral("2"), 60, 600);
        QVERIFY(!h.service.getItem(QStringLiteral("3")));
        QCOMPARE(h.service.getItem(QStringLiteral("2"))->title, QStringLiteral("Title 2"));
        // Clearing writes an empty array rather than removing the key, as the raw check that
        // follows requires.
        h.service.clearHistory();
        QCOMPARE(h.f.raw(kKey), QStringLiteral("[]"));
        QVERIFY(h.service.getHistory().isEmpty());
        QVERIFY(!h.service.getItem(QStringLiteral("1")));
    }

    // A store that cannot be read must not lead a save to replace the history by one entry.
    void storeFailures()
    {
        History h;
        h.save(QStringLiteral("1"), 60, 600);
        h.save(QStringLiteral("2"), 60, 600);
        const QString before = *h.f.raw(kKey);

        h.f.restart();
        WatchHistoryService fresh(*h.f.helper, h.f.clock, [&h](const QString &l) { h.lines.append(l); });
        // With reads failing, the fresh service sees an empty history. The save that follows must
        // neither write nor log more than one error line.
        h.f.flaky->failReads = true;
        h.lines.clear();
        QVERIFY(fresh.getHistory().isEmpty());
        QVERIFY(!fresh.getItem(QStringLiteral("1")));
        fresh.saveProgress(QStringLiteral("3"), QStringLiteral("T"), {}, {}, 10, 100, WatchItemType::movie, {});
        QCOMPARE(h.lines.size(), 1);
        QVERIFY(h.lines.first().startsWith(QStringLiteral("WatchHistory ERROR: ")));
        h.f.flaky->failReads = false;
        // The store still holds the two entries from before the restart. A save after a failed
        // read would otherwise have replaced them with entry 3 alone.
        QCOMPARE(*h.f.raw(kKey), before);

        // A failed write does not raise, is logged, and this run sees what the store holds.
        h.f.flaky->failWrites = true;
        h.lines.clear();
        fresh.saveProgress(QStringLiteral("3"), QStringLiteral("T"), {}, {}, 10, 100, WatchItemType::movie, {});
        QVERIFY(!h.lines.filter(QStringLiteral("WatchHistory ERROR: ")).isEmpty());
        // With writes failing, getHistory still returns the two stored entries, not the unsaved
        // entry 3, because it reads what the store holds.
        QCOMPARE(fresh.getHistory().size(), 2);
        QCOMPARE(*h.f.raw(kKey), before);
    }

    // A stored value that is not a list at all is kept aside before the next save starts a new list.
    void unreadableHistoryIsKeptAside()
    {
        History h;
        // The text is cut off in the middle of a string, so it does not parse as an array at all.
        const QString broken = QStringLiteral("[{\"id\":\"1\",\"title\":\"Tit");
        h.f.storeRaw(kKey, broken);
        WatchHistoryService fresh(*h.f.helper, h.f.clock, [&h](const QString &l) { h.lines.append(l); });
        QVERIFY(fresh.getHistory().isEmpty());
        fresh.saveProgress(QStringLiteral("2"), QStringLiteral("T"), {}, {}, 60, 600, WatchItemType::movie, {});
        // The save first copies the broken text unchanged to kUnreadableKey and logs that key,
        // then writes a new list holding only entry 2.
        QCOMPARE(h.f.raw(QString::fromLatin1(WatchHistoryService::kUnreadableKey)), std::optional<QString>(broken));
        QVERIFY(!h.lines.filter(QLatin1String(WatchHistoryService::kUnreadableKey)).isEmpty());
        QCOMPARE(fresh.getHistory().size(), 1);
    }

    // Addresses stored under an old user name or password follow the line's new credentials, once.
    void addressesFollowNewCredentials()
    {
        History h;
        // Every entry is saved at 60/600, which is kept, so only the address differs between them.
        const auto saveAt = [&](const QString &id, const QString &url, WatchItemType type) {
            h.service.saveProgress(id, QStringLiteral("T"), {}, {}, 60, 600, type, url);
        };
        saveAt(QStringLiteral("7"), QStringLiteral("http://h:8080/movie/old/secret/7.mkv"), WatchItemType::movie);
        saveAt(QStringLiteral("3_1_2"), QStringLiteral("http://h:8080/series/old/secret/901.mp4"), WatchItemType::episode);
        saveAt(QStringLiteral("8"), QStringLiteral("not an address"), WatchItemType::movie);
        // The user and password path segments of the movie and series addresses are replaced,
        // percent-encoded: the space becomes %20 and the slash %2F. Host, port and file name stay.
        // Text that is not such an address is left alone.
        QVERIFY(h.service.adoptCredentials(QStringLiteral("new user"), QStringLiteral("p/w")));
        QMap<QString, QString> urls;
        for (const WatchHistoryItem &item : h.service.getHistory())
            urls.insert(item.id, item.streamUrl);
        QCOMPARE(urls.value(QStringLiteral("7")), QStringLiteral("http://h:8080/movie/new%20user/p%2Fw/7.mkv"));
        QCOMPARE(urls.value(QStringLiteral("3_1_2")), QStringLiteral("http://h:8080/series/new%20user/p%2Fw/901.mp4"));
        QCOMPARE(urls.value(QStringLiteral("8")), QStringLiteral("not an address"));

        // The same credentials again: nothing to write.
        const QString stored = *h.f.raw(kKey);
        // Writes fail from here on. Adopting the same credentials again still returns true, since
        // there is nothing to write. New credentials return false because their write fails, and
        // the stored text is unchanged.
        h.f.temp.failWrites(true);
        QVERIFY(h.service.adoptCredentials(QStringLiteral("new user"), QStringLiteral("p/w")));
        QVERIFY(!h.service.adoptCredentials(QStringLiteral("third"), QStringLiteral("pw")));
        h.f.temp.failWrites(false);
        QCOMPARE(*h.f.raw(kKey), stored);
    }

    void episodeId()
    {
        // The episode id joins the series id, the season text and the episode number with
        // underscores, and the season is used as given, so "S1" stays "S1".
        QCOMPARE(episodeHistoryId(12, QStringLiteral("1"), 5), QStringLiteral("12_1_5"));
        QCOMPARE(episodeHistoryId(3, QStringLiteral("S1"), 10), QStringLiteral("3_S1_10"));
    }
};

QTEST_GUILESS_MAIN(TestWatchHistory)
#include "test_watch_history.moc"
