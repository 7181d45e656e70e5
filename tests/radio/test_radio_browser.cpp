// The radio sidebar over the real catalogue service, store and fake provider: which categories are
// radio, the stations they hold, the search across them, the PIN of a protected category, favourites.
#include "radio_fixture.h"

using namespace RadioTest;

class TestRadioBrowser : public QObject
{
    Q_OBJECT

private slots:
    // Rows expect matching to ignore case and accents and to find "music" inside a longer word;
    // "Rodízio" must not be taken for radio.
    void radioCategoryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("radio");
        QTest::newRow("rádio") << QStringLiteral("Rádio Nacional") << true;
        QTest::newRow("upper case") << QStringLiteral("RADIO FM") << true;
        QTest::newRow("accented upper case") << QStringLiteral("MÚSICA PORTUGUESA") << true;
        QTest::newRow("music inside a word") << QStringLiteral("Musicais") << true;
        QTest::newRow("neither") << QStringLiteral("Notícias") << false;
        QTest::newRow("radio-like but not") << QStringLiteral("Rodízio") << false;
    }
    void radioCategoryNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, radio);
        QCOMPARE(RadioBrowser::isRadioCategoryName(name), radio);
    }

    void onlyRadioCategoriesAndTheirStations()
    {
        Fixture f;
        QVERIFY(f.start());
        f.open();
        auto &b = f.browser();
        QVERIFY(!b.loading());
        // Only categories 2 and 4 have radio names, and they keep the server's order.
        QCOMPARE(f.categoryNames(), (QStringList{"Rádio Nacional", "MUSIC Hits"}));
        QCOMPARE(f.shownIds(), (QList<qint64>{201, 202, 401, 402, 403}));
        QCOMPARE(b.headerTitle(), QStringLiteral("Rádio"));
        QCOMPARE(b.displayedCount(), 5);

        auto *rows = b.categoryRows();
        auto at = [&](int row, int role) { return rows->data(rows->index(row), role); };
        // "Todas" plus the two radio categories; its count is 2 + 3 = 5, and MUSIC Hits at row 2
        // holds 3.
        QCOMPARE(rows->rowCount(), 3);
        QCOMPARE(at(0, RadioCategoryListModel::NameRole).toString(), QStringLiteral("Todas"));
        QCOMPARE(at(0, RadioCategoryListModel::CountRole).toInt(), 5);
        QCOMPARE(at(2, RadioCategoryListModel::NameRole).toString(), QStringLiteral("MUSIC Hits"));
        QCOMPARE(at(2, RadioCategoryListModel::CountRole).toInt(), 3);
    }

    void withoutRadioCategoriesEveryChannelIsOffered()
    {
        // Only non-radio names remain, so the browser falls back to listing every category and
        // channel.
        FakeCatalogue c = radioCatalogue();
        c.liveCategories = QJsonArray{category(QStringLiteral("1"), QStringLiteral("Notícias")),
                                      category(QStringLiteral("3"), QStringLiteral("Desporto"))};
        Fixture f(c);
        QVERIFY(f.start());
        f.open();
        QCOMPARE(f.categoryNames(), (QStringList{"Notícias", "Desporto"}));
        // Channels of categories the server did not list are offered too.
        QCOMPARE(f.shownIds(), (QList<qint64>{101, 201, 202, 301, 401, 402, 403}));
    }

    void failedCatalogueLeavesOnlyAnEmptyTodas()
    {
        Fixture f;
        QVERIFY(f.start());
        // Both catalogue actions answer HTTP 500; loading must still end, leaving only "Todas"
        // with a count of 0.
        f.provider.setOverride(QStringLiteral("get_live_categories"), {.status = 500});
        f.provider.setOverride(QStringLiteral("get_live_streams"), {.status = 500});
        f.open();
        QVERIFY(!f.browser().loading());
        auto *rows = f.browser().categoryRows();
        QCOMPARE(rows->rowCount(), 1);
        QCOMPARE(rows->data(rows->index(0), RadioCategoryListModel::CountRole).toInt(), 0);
    }

    void searchLooksAcrossCategoriesAndClearsBackToTheOpenOne()
    {
        Fixture f;
        QVERIFY(f.start());
        f.open();
        auto &b = f.browser();
        // categoryRow("4") is 2; opening may be deferred, hence the QTRY wait.
        b.categoryActivated(f.categoryRow(QStringLiteral("4")));
        QTRY_VERIFY(b.categoryOpen());
        QCOMPARE(b.headerTitle(), QStringLiteral("MUSIC Hits"));
        QCOMPARE(f.shownIds(), (QList<qint64>{401, 402, 403}));

        const int before = b.listGeneration();
        // Upper-case "ANTENA" finds 201 in category 2 and 403 in category 4, so search ignores
        // case and the open category; listGeneration must grow whenever the list is rebuilt.
        b.searchEdited(QStringLiteral("ANTENA"));
        QCOMPARE(f.shownIds(), (QList<qint64>{201, 403}));
        QVERIFY(b.listGeneration() > before);
        b.searchEdited(QStringLiteral("nothing like it"));
        QVERIFY(f.shownIds().isEmpty());

        // Clearing brings back only the still-open category's three stations.
        b.clearSearch();
        QCOMPARE(b.searchQuery(), QString());
        QCOMPARE(f.shownIds(), (QList<qint64>{401, 402, 403}));

        // Opening a category empties the search; "Todas" shows every station on the category list.
        b.searchEdited(QStringLiteral("hits"));
        // Leaving the category drops the "hits" query set just before.
        b.backToCategories();
        QTRY_VERIFY(!b.categoryOpen());
        QCOMPARE(b.searchQuery(), QString());
        // Row 0 is "Todas", which shows every radio station without opening a category.
        b.categoryActivated(0);
        QTRY_COMPARE(f.shownIds(), (QList<qint64>{201, 202, 401, 402, 403}));
        QVERIFY(!b.categoryOpen());
    }

    void protectedCategoryAsksForThePinOnce()
    {
        Fixture f;
        QVERIFY(f.start());
        f.parental.setParentalEnabled(true);
        // Parental control must be enabled as well as the category marked for the PIN to be asked.
        f.parental.setParental(QStringLiteral("4"), QStringLiteral("MUSIC Hits"), true);
        f.open();
        auto &b = f.browser();
        const int row = f.categoryRow(QStringLiteral("4"));

        b.categoryActivated(row);
        QTRY_VERIFY(f.pin.current() && f.pin.current()->isOpen());
        QCOMPARE(f.pin.current()->title(), QStringLiteral("Categoria protegida"));
        QCOMPARE(f.pin.current()->message(), QStringLiteral("\"MUSIC Hits\" está protegida por PIN parental."));
        // Cancelling the dialog must leave the category closed.
        f.pin.current()->cancel();
        QTRY_VERIFY(!f.pin.current() || !f.pin.current()->isOpen());
        QVERIFY(!b.categoryOpen());

        b.categoryActivated(row);
        QTRY_VERIFY(f.pin.current() && f.pin.current()->isOpen());
        // Enters the same PIN string the Fixture gave ParentalService, which opens the category.
        f.pin.current()->setText(QStringLiteral("8517"));
        QTRY_VERIFY(b.categoryOpen());
        QCOMPARE(f.shownIds(), (QList<qint64>{401, 402, 403}));

        b.backToCategories();
        QTRY_VERIFY(!b.categoryOpen());
        // The third opening shows no dialog, so the unlock lasts for the rest of the section.
        b.categoryActivated(row);
        QTRY_VERIFY(b.categoryOpen());
        QVERIFY(!f.pin.current() || !f.pin.current()->isOpen());
    }

    void favouritesAreTheLiveTvOnes()
    {
        Fixture f;
        QVERIFY(f.start());
        // Set through FavoritesService before the screen exists, so the browser has to read the
        // shared favourites.
        f.favorites.toggleFavorite(402);
        f.open();
        auto &b = f.browser();
        auto *rows = b.stationRows();
        const auto favourite = [&](qint64 id) {
            return rows->data(rows->index(b.displayedIndexOf(id)), RadioStationListModel::FavoriteRole).toBool();
        };
        QVERIFY(favourite(402));
        QVERIFY(!favourite(401));
        // Toggling in the browser writes through: 401 is added and 402 removed, which leaves the
        // service holding only 401.
        b.toggleFavorite(401);
        b.toggleFavorite(402);
        QVERIFY(favourite(401));
        QVERIFY(!favourite(402));
        QCOMPARE(f.favorites.getFavorites(), (QList<qint64>{401}));
    }
};

QTEST_GUILESS_MAIN(TestRadioBrowser)
#include "test_radio_browser.moc"
