/*
 * Checks RecommendationsService::recommend with a data-driven table, where each row lists a
 * catalogue, a stored watch history, the current movie and the ids expected back in order. The
 * rows are compact space-separated strings. catalogueOf turns them into VodStream records, and
 * historyOf turns them into the JSON text the history store holds. recommend writes that text raw
 * into a DataFixture before building a WatchHistoryService over the same store. The rows cover
 * category and progress scoring, newest-first ties, the cap of ten, the fallback when few movies
 * share the category, exclusion of the current movie, and damaged history.
 */
#include "data_fixture.h"

#include "data/recommendations_service.h"
#include "data/watch_history_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using Ids = QList<qint64>;

namespace {
// "id category added", category "-" for none.
QList<VodStream> catalogueOf(const QStringList &rows)
{
    QList<VodStream> movies;
    for (const QString &row : rows) {
        const QStringList parts = row.split(QLatin1Char(' '));
        VodStream movie;
        movie.stream_id = parts.at(0).toLongLong();
        // A "-" becomes an empty category_id, so a row can describe a movie with no category, as
        // the current movie "13 -" does.
        movie.category_id = parts.at(1) == QLatin1String("-") ? QString() : parts.at(1);
        movie.added = parts.at(2).toLongLong();
        // The name is built from the id so that recommend's last check can confirm the result
        // carries the catalogue's own record, not only a matching id.
        movie.name = QStringLiteral("Filme ") + parts.at(0);
        movies.append(movie);
    }
    return movies;
}

// "id position duration [episode]", written as stored so finished entries can be present too.
QString historyOf(const QStringList &rows)
{
    QJsonArray array;
    // lastWatched starts at 1000 and drops by one per row, so the first row is the most recent.
    // Ids are stored as JSON strings, and type defaults to "movie" unless a fourth field is given.
    qint64 when = 1000;
    for (const QString &row : rows) {
        const QStringList parts = row.split(QLatin1Char(' '));
        array.append(QJsonObject{{"id", parts.at(0)},
                                 {"positionSeconds", parts.at(1).toLongLong()},
                                 {"durationSeconds", parts.at(2).toLongLong()},
                                 {"type", parts.value(3, QStringLiteral("movie"))},
                                 {"lastWatched", when--}});
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

Ids idsOf(const QList<VodStream> &movies)
{
    Ids ids;
    for (const VodStream &movie : movies)
        ids.append(movie.stream_id);
    return ids;
}
} // namespace

class TestRecommendations : public QObject
{
    Q_OBJECT

private slots:
    void recommend_data()
    {
        QTest::addColumn<QStringList>("catalogue");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QString>("current"); // "id category"
        // Worked through the score table with current 9 A. Unseen 1, 2 and 3 score 100. Started 4
        // and unseen 5 score 0. Finished 6 (590/600) and started 7 score -100, and finished 8
        // scores -200. Newest first inside each score gives 2(30), 3(20), 1(10), 4(90), 5(80),
        // 6(70), 7(60), 8.
        QTest::addColumn<Ids>("expected");

        // Scores: 100 same category, 0 same started / other unseen, -100 same finished / other
        // started, -200 other finished; equal scores newest first.
        QTest::newRow("score table")
            << QStringList{"1 A 10", "2 A 30", "3 A 20", "4 A 90", "5 B 80", "6 A 70", "7 B 60", "8 B 50", "9 A 5"}
            << QStringList{"4 300 600", "6 590 600", "7 100 600", "8 600 600"} << "9 A"
            << Ids{2, 3, 1, 4, 5, 6, 7, 8};
        // With no category, finished 12 is dropped and the rest run newest first, with started 11
        // leading. The cap of ten then leaves out 1.
        QTest::newRow("empty category: newest not finished")
            << QStringList{"1 - 1", "2 - 2", "3 A 3", "4 A 4", "5 B 5", "6 B 6", "7 C 7", "8 C 8", "9 D 9",
                           "10 D 10", "11 E 11", "12 E 12", "13 F 13"}
            << QStringList{"12 599 600", "11 300 600"} << "13 -" << Ids{11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
        // With only two movies in category A, the expected list is plain newest-first, so 4 and 3
        // of category B come before 2 and 1.
        QTest::newRow("two same-category: fallback")
            << QStringList{"1 A 1", "2 A 2", "3 B 30", "4 B 40", "5 A 5"} << QStringList{} << "5 A"
            << Ids{4, 3, 2, 1};
        // Unseen 4, 2 and 1 score 100. Started 5 and 3 tie at 0 with the unseen B movies, which
        // are all newer, so the cap of ten cuts 5 and 3.
        QTest::newRow("five same-category, two started")
            << QStringList{"1 A 11", "2 A 12", "3 A 13", "4 A 14", "5 A 15", "20 B 20", "21 B 21", "22 B 22",
                           "23 B 23", "24 B 24", "25 B 25", "26 B 26", "99 A 99"}
            << QStringList{"5 100 600", "3 100 600"} << "99 A"
            << Ids{4, 2, 1, 26, 25, 24, 23, 22, 21, 20};
        QTest::newRow("at most ten, started same-category among the zeros")
            << QStringList{"1 A 1", "2 A 2", "3 A 3", "4 A 4", "10 B 10", "11 B 11", "12 B 12", "13 B 13",
                           "14 B 14", "15 B 15", "16 B 16", "17 B 17", "18 B 18"}
            << QStringList{"4 100 600"} << "50 A" << Ids{3, 2, 1, 18, 17, 16, 15, 14, 13, 12};
        QTest::newRow("current never recommended, also when listed twice")
            << QStringList{"7 A 100", "1 A 1", "2 A 2", "3 A 3", "7 A 100"} << QStringList{} << "7 A"
            << Ids{3, 2, 1};
        QTest::newRow("current never recommended by fallback")
            << QStringList{"7 A 100", "1 B 1", "2 B 2"} << QStringList{} << "7 A" << Ids{2, 1};
        QTest::newRow("only the current movie") << QStringList{"7 A 1"} << QStringList{} << "7 A" << Ids{};
        QTest::newRow("empty catalogue") << QStringList{} << QStringList{} << "7 A" << Ids{};
        // The finished episode "1", the id "02" and the id "3_1_1" match no catalogue movie, so 1,
        // 2 and 3 score as unseen.
        QTest::newRow("episodes and non-canonical ids never match movies")
            << QStringList{"1 A 1", "2 A 2", "3 A 3", "4 B 4"}
            << QStringList{"1 599 600 episode", "02 599 600", "3_1_1 599 600 episode"} << "9 A"
            << Ids{3, 2, 1, 4};
        QTest::newRow("unreadable history: category and added decide")
            << QStringList{"1 A 1", "2 A 2", "3 A 3", "4 B 4"} << QStringList{"oops"} << "9 A"
            << Ids{3, 2, 1, 4};
    }
    void recommend()
    {
        QFETCH(QStringList, catalogue);
        QFETCH(QStringList, history);
        QFETCH(QString, current);
        QFETCH(Ids, expected);

        DataFixture f;
        if (!history.isEmpty()) {
            // The "oops" row stores a single entry whose position is text rather than a number, so
            // the history yields nothing and only category and added order the result.
            const QString stored = history == QStringList{"oops"} ? QStringLiteral("[{\"id\":1,\"positionSeconds\":\"x\"}]")
                                                                  : historyOf(history);
            f.storeRaw(QString::fromLatin1(WatchHistoryService::kKey), stored);
        }
        WatchHistoryService watchHistory(*f.helper, f.clock, [](const QString &) {});
        RecommendationsService service(watchHistory);
        // The current movie goes through the same parser with an added value of 0 appended. Only
        // its id and category matter here.
        const QList<VodStream> currentMovie = catalogueOf({current + QStringLiteral(" 0")});
        const QList<VodStream> result = service.recommend(catalogueOf(catalogue), currentMovie.first());
        QCOMPARE(idsOf(result), expected);
        if (!result.isEmpty())
            QCOMPARE(result.first().name, QStringLiteral("Filme ") + QString::number(expected.first()));
    }
};

QTEST_GUILESS_MAIN(TestRecommendations)
#include "test_recommendations.moc"
