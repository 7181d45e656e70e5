// The movies browser over the real API client and the fake provider: counts, the filter pass, kid
// mode, the PIN of protected categories, the grid's columns and the address of a chosen movie.
#include "movies_fixture.h"

#include <QSignalSpy>

using namespace MoviesTest;

namespace {

// Owns a fixture and a browser that is built either by open() or by the test itself after changing
// parental settings.
struct Browser
{
    Fixture f;
    std::unique_ptr<MoviesBrowser> browser;

    // Loads categories and movies through the real client, blocking until done. Returns true only
    // when the provider started and loading has finished.
    bool open()
    {
        if (!f.start())
            return false;
        browser = std::make_unique<MoviesBrowser>(f.browserServices());
        QCoro::waitFor(browser->_loadAll());
        return !browser->loading();
    }
    QList<qint64> shownIds() const
    {
        QList<qint64> ids;
        for (const VodStream &m : browser->shownMovies())
            ids << m.stream_id;
        return ids;
    }
    int rowOf(const QString &categoryId) const
    {
        for (int i = 0; i < browser->categoryList().size(); ++i)
            if (browser->categoryList().at(i).category_id == categoryId)
                return i;
        // −1 when the id is not among the categories shown.
        return -1;
    }
    void choose(const QString &categoryId)
    {
        // Selects the category with that id and blocks until the new filter pass ends.
        QCoro::waitFor(browser->_selectCategory(browser->categoryList().at(rowOf(categoryId))));
    }
};

} // namespace

class TestMoviesBrowser : public QObject
{
    Q_OBJECT

private slots:
    void countsAndTheFirstPass()
    {
        Browser b;
        QVERIFY(b.open());
        // The total counts all six movies, including 16, whose category is not listed. The list
        // includes the empty category 4.
        QCOMPARE(b.browser->totalCount(), 6);
        QCOMPARE(b.browser->categoryList().size(), 4);
        QCOMPARE(b.browser->countIn(QStringLiteral("1")), 2);
        QCOMPARE(b.browser->countIn(QStringLiteral("4")), 0);
        // "recent" first; 13 and 14 share their `added`, so only their place as a pair is fixed.
        const QList<qint64> ids = b.shownIds();
        // The default order is "recent": 11 (2 d), 12 (20 d), then 13 and 14 (40 d), 15 (60 d) and
        // 16 (80 d).
        QCOMPARE(ids.mid(0, 2), (QList<qint64>{11, 12}));
        QCOMPARE(QSet<qint64>(ids.begin() + 2, ids.begin() + 4), (QSet<qint64>{13, 14}));
        QCOMPARE(ids.mid(4), (QList<qint64>{15, 16}));
        QCOMPARE(b.browser->headerTitle(), QStringLiteral("Filmes"));
        QCOMPARE(b.browser->countText(), QStringLiteral("6 filmes"));
        QCOMPARE(b.browser->searchHint(), QStringLiteral("Pesquisar filmes..."));
        QVERIFY(!b.browser->empty());
        auto *grid = b.browser->gridRows();
        QCOMPARE(grid->rowCount(), 6);
        // Row 0 is 11, two days old, and carries NOVO; row 1 is 12, twenty days old, and carries
        // none.
        QCOMPARE(grid->data(grid->index(0), MovieGridModel::BadgeRole).toString(), QStringLiteral("NOVO"));
        QCOMPARE(grid->data(grid->index(1), MovieGridModel::BadgeRole).toString(), QString());
    }

    void filterPass_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QList<qint64>>("expected");
        // Plain code-unit order: capitals before small letters, "Ó" after every ASCII letter.
        QTest::newRow("name order") << QString() << QString() << "name" << QList<qint64>{13, 15, 14, 11, 12, 16};
        // Oldest first: 16 (80 d), then 15 (60 d); the pair that follows shares a time.
        QTest::newRow("oldest") << QString() << QString() << "oldest" << QList<qint64>{16, 15};
        // Search ignores case in both directions.
        QTest::newRow("capitals find small letters") << QString() << "ABELHA" << "recent" << QList<qint64>{12};
        QTest::newRow("small letters find capitals") << QString() << "zebra" << "recent" << QList<qint64>{14};
        // "orfao" does not find "Órfão": accents are compared as they stand.
        QTest::newRow("no accent folding") << QString() << "orfao" << "recent" << QList<qint64>{};
        // The leading space stays part of the query, so " zorro" matches nothing.
        QTest::newRow("no trimming") << QString() << " zorro" << "recent" << QList<qint64>{};
        // Category 1 holds Zorro and Avatar, and only Avatar contains an "a".
        QTest::newRow("within a category") << "1" << "a" << "name" << QList<qint64>{13};
        QTest::newRow("empty category") << "4" << QString() << "recent" << QList<qint64>{};
        // "r" matches Zorro, Avatar, ZEBRA Kids and Órfão. An unknown key keeps them in the order
        // the server sent.
        QTest::newRow("unknown sort keeps server order") << QString() << "r" << "other" << QList<qint64>{11, 13, 14, 16};
    }
    void filterPass()
    {
        QFETCH(QString, category);
        QFETCH(QString, query);
        QFETCH(QString, sort);
        QFETCH(QList<qint64>, expected);
        Browser b;
        QVERIFY(b.open());
        if (!category.isEmpty())
            b.choose(category);
        // The sort is set before the query, so the pass checked here is the search itself.
        b.browser->setSortKey(sort);
        b.browser->_searchMovies(query);
        const QList<qint64> ids = b.shownIds();
        // "oldest" ends with the two that share a time: compare the defined part.
        QCOMPARE(sort == QLatin1String("oldest") ? ids.mid(0, 2) : ids, expected);
        // empty() follows the shown rows: it is true exactly when the expected list is empty.
        QCOMPARE(b.browser->empty(), expected.isEmpty());
    }

    // Typing narrows the last result; it must give what a pass from scratch gives.
    void typingMatchesAPassFromScratch()
    {
        Browser b;
        QVERIFY(b.open());
        b.browser->setSortKey(QStringLiteral("name"));
        const QString typed = QStringLiteral("ZEbr");
        for (int i = 1; i <= typed.size(); ++i)
            b.browser->_searchMovies(typed.left(i));
        // "ZEbr" matches only ZEBRA Kids.
        QCOMPARE(b.shownIds(), QList<qint64>{14});
        b.browser->_searchMovies(QStringLiteral("Z"));
        // Widening from "ZEbr" to "Z" must bring Zorro back. In name order "ZEBRA" comes first,
        // since "E" precedes "o" in code units.
        QCOMPARE(b.shownIds(), (QList<qint64>{14, 11}));
        b.browser->_searchMovies(QString());
        QCOMPARE(b.shownIds().size(), 6);
    }

    // A backspace takes back the rows of the shorter query typed before, unless the order or the
    // category changed since; each step must give what a pass from scratch gives.
    void backspaceMatchesAPassFromScratch()
    {
        // The second browser serves as the reference and is never narrowed step by step.
        Browser b, scratch;
        QVERIFY(b.open());
        QVERIFY(scratch.open());
        const auto check = [&](const QString &query) {
            b.browser->_searchMovies(query);
            scratch.browser->setSortKey(b.browser->sortKey());
            // The empty pass clears the reference's own last query, so it filters from scratch.
            scratch.browser->_searchMovies(QString());
            scratch.browser->_searchMovies(query);
            return b.shownIds() == scratch.shownIds();
        };
        for (const QString &q : {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("a"), QStringLiteral("ab"),
                                 QStringLiteral("abe"), QStringLiteral("ab"), QStringLiteral("a"), QString()})
            QVERIFY2(check(q), qPrintable(q));
        // The sort changes between "er" and the step back to "e", so the rows kept for "e" no
        // longer apply.
        b.browser->_searchMovies(QStringLiteral("e"));
        b.browser->_searchMovies(QStringLiteral("er"));
        b.browser->setSortKey(QStringLiteral("name"));
        QVERIFY(check(QStringLiteral("e")));
        b.browser->_searchMovies(QStringLiteral("er"));
        // Both browsers switch to category 1. The category then changes between typing and the
        // backspace for b.
        b.choose(QStringLiteral("1"));
        scratch.choose(QStringLiteral("1"));
        b.browser->_searchMovies(QStringLiteral("e"));
        b.browser->_searchMovies(QStringLiteral("er"));
        QVERIFY(check(QStringLiteral("e")));
        QVERIFY(check(QString()));
    }

    // A sort change reorders the rows already found; it must give what a pass from scratch gives.
    void sortChangeMatchesAPassFromScratch()
    {
        Browser b;
        QVERIFY(b.open());
        for (const QString &query : {QStringLiteral("r"), QString()}) {
            for (const QString &key : {QStringLiteral("name"), QStringLiteral("oldest"), QStringLiteral("other"), QStringLiteral("recent")}) {
                b.browser->_searchMovies(query);
                b.browser->setSortKey(key);
                const QList<qint64> changed = b.shownIds();
                // "zz" matches no name, so searching the query again afterwards is a fresh pass to
                // compare with the reordered rows.
                b.browser->_searchMovies(QStringLiteral("zz"));
                b.browser->_searchMovies(query);
                QCOMPARE(changed, b.shownIds());
            }
        }
        // The last pass is the empty query under "recent", which shows all six.
        QCOMPARE(b.shownIds().size(), 6);
    }

    void choosingACategoryClearsTheQuery()
    {
        Browser b;
        QVERIFY(b.open());
        QSignalSpy cleared(b.browser.get(), &MoviesBrowser::queryCleared);
        const int before = b.browser->gridGeneration();
        // "zorro" matches only Zorro.
        b.browser->_searchMovies(QStringLiteral("zorro"));
        QCOMPARE(b.shownIds(), QList<qint64>{11});
        b.choose(QStringLiteral("2"));
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(b.browser->query(), QString());
        QCOMPARE(b.shownIds(), (QList<qint64>{12, 14}));
        QCOMPARE(b.browser->headerTitle(), QStringLiteral("Infantil"));
        QCOMPARE(b.browser->searchHint(), QStringLiteral("Pesquisar em Infantil..."));
        // The generation grows by one for the search and one for the pass the category choice
        // runs.
        QCOMPARE(b.browser->gridGeneration(), before + 2);
        QVERIFY(b.browser->categoryRows()->data(b.browser->categoryRows()->index(b.rowOf("2")), MovieCategoryModel::SelectedRole).toBool());
        // With no category the header and the list return to all movies.
        QCoro::waitFor(b.browser->_selectCategory(std::nullopt));
        QCOMPARE(b.browser->headerTitle(), QStringLiteral("Filmes"));
        QCOMPARE(b.shownIds().size(), 6);
    }

    void kidModeReducesCategoriesButNotTheTotal()
    {
        Browser b;
        QVERIFY(b.f.start());
        // Kid mode is switched on before the browser is built, so it applies from the first load.
        b.f.parental.setKidModeEnabled(true);
        b.browser = std::make_unique<MoviesBrowser>(b.f.browserServices());
        QCoro::waitFor(b.browser->_loadAll());
        // Only the children's category is listed, and it is shown at once. The total still counts
        // all six movies.
        QCOMPARE(b.browser->categoryList().size(), 1);
        QCOMPARE(b.browser->categoryList().first().category_name, QStringLiteral("Infantil"));
        QCOMPARE(b.browser->totalCount(), 6);
        QCOMPARE(b.shownIds(), (QList<qint64>{12, 14}));
    }

    void aProtectedCategoryAsksForThePinOncePerRun()
    {
        Browser b;
        QVERIFY(b.f.start());
        // Parental control is switched on before the browser is built, so category 3 asks for the
        // PIN.
        b.f.parental.setParentalEnabled(true);
        b.browser = std::make_unique<MoviesBrowser>(b.f.browserServices());
        QCoro::waitFor(b.browser->_loadAll());
        const int adult = b.rowOf(QStringLiteral("3"));

        // Cancelled: nothing changes.
        b.browser->categoryActivated(adult);
        QTRY_VERIFY(b.f.pin.current() && b.f.pin.current()->isOpen());
        QCOMPARE(b.f.pin.current()->title(), QStringLiteral("Categoria protegida"));
        QCOMPARE(b.f.pin.current()->message(), QStringLiteral("\"Adultos XXX\" está protegida por PIN parental."));
        b.f.pin.current()->cancel();
        QTRY_VERIFY(!b.f.pin.current() || !b.f.pin.current()->isOpen());
        // A cancelled PIN leaves no category selected.
        QVERIFY(!b.browser->categorySelected());

        // The right PIN opens it.
        b.browser->categoryActivated(adult);
        QTRY_VERIFY(b.f.pin.current() && b.f.pin.current()->isOpen());
        // This is the PIN the fixture gave ParentalService.
        b.f.pin.current()->setText(QStringLiteral("8517"));
        b.f.pin.current()->submit();
        QTRY_VERIFY(b.browser->categorySelected());
        QCOMPARE(b.shownIds(), QList<qint64>{15});

        // A new browser in the same run opens it directly.
        auto again = std::make_unique<MoviesBrowser>(b.f.browserServices());
        QCoro::waitFor(again->_loadAll());
        QCoro::waitFor(again->_selectCategory(again->categoryList().at(adult)));
        QVERIFY(again->categorySelected());
        // No dialog opened for the second browser.
        QVERIFY(!b.f.pin.current() || !b.f.pin.current()->isOpen());
    }

    void aFailedFetchShowsTheEmptyResult()
    {
        Browser b;
        QVERIFY(b.f.start());
        // Streams fail with 500 and categories return a body that is not JSON. Loading must still
        // finish with empty lists.
        b.f.provider.setOverride(QStringLiteral("get_vod_streams"), {.status = 500});
        b.f.provider.setOverride(QStringLiteral("get_vod_categories"), {.body = "not json"});
        b.browser = std::make_unique<MoviesBrowser>(b.f.browserServices());
        QCoro::waitFor(b.browser->_loadAll());
        QVERIFY(!b.browser->loading());
        QVERIFY(b.browser->empty());
        QCOMPARE(b.browser->categoryList().size(), 0);
        QCOMPARE(b.browser->totalCount(), 0);
    }

    void columns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("expected");
        // Each row gives a width and height and the column count expected; a height of 0 stands
        // for a view not laid out yet.
        QTest::newRow("1400 x 1000") << 1400.0 << 1000.0 << 6;
        QTest::newRow("very wide") << 6000.0 << 600.0 << 8;
        QTest::newRow("narrow") << 500.0 << 1000.0 << 3;
        QTest::newRow("no height yet") << 800.0 << 0.0 << 3;
    }
    void columns()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, expected);
        QCOMPARE(MoviesBrowser::columnsFor(width, height), expected);
    }

    void aChosenMovieCarriesItsAddress()
    {
        Browser b;
        QVERIFY(b.open());
        QSignalSpy chosen(b.browser.get(), &MoviesBrowser::movieChosen);
        // In name order Avatar is row 0 and Órfão row 5, as in the name order row above.
        b.browser->setSortKey(QStringLiteral("name"));
        b.browser->movieActivated(0); // Avatar, " MKV "
        b.browser->movieActivated(5); // Órfão, no extension
        QCOMPARE(chosen.size(), 2);
        // Each address is the provider's base, /movie/, the stored line's credentials, then id and
        // extension.
        const QString base = b.f.provider.baseUrl() + QStringLiteral("/movie/tester/s3cret/");
        // Argument 1 of the signal is the address. " MKV " becomes "mkv", trimmed and lower-cased,
        // and an empty extension falls back to "mp4".
        QCOMPARE(chosen.at(0).at(1).toString(), base + QStringLiteral("13.mkv"));
        QCOMPARE(chosen.at(1).at(1).toString(), base + QStringLiteral("16.mp4"));
    }
};

QTEST_GUILESS_MAIN(TestMoviesBrowser)
#include "test_movies_browser.moc"
