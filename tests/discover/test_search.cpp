// The search's model over real services: a provider on loopback with a catalogue built for the
// matching rules, the encrypted store in a temporary folder, recording openers.
#include "discover_fixture.h"
#include "search_screen.h"
#include "search_series_detail.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

using namespace DiscoverTest;

namespace {
// Upper bound in milliseconds for the screen's first load and for a series' details to finish, so
// a stuck load fails the test instead of hanging it.
constexpr int kLoadMs = 15000;
// Sixty films are more than the fifty results the tests expect the screen to list, so a query that
// matches all of them shows "50 resultados" and stops at "Filme 50".
constexpr int kManyFilms = 60;

// Every movie gets category "10" and extension "mp4", which is why an opened movie's address ends
// in ".mp4". The added time is passed as a decimal string of seconds.
QJsonObject movie(qint64 id, const QString &name, qint64 added)
{
    return {{"stream_id", id}, {"name", name}, {"stream_icon", ""}, {"added", QString::number(added)},
            {"category_id", "10"}, {"container_extension", "mp4"}};
}

QJsonObject channel(qint64 id, const QString &name)
{
    return {{"stream_id", id}, {"name", name}, {"stream_icon", ""}, {"category_id", "1"}};
}

// Accented and plain titles, "TV" before and after a space, and sixty "Filme N" in catalogue order
// (newest first, so "Filme 1" leads).
FakeCatalogue searchCatalogue()
{
    // Movies and live streams from the fixture are replaced, but series are appended to. The
    // fixture's series ("A Casa", "Sem Data", 301) stay and sit beside 303.
    FakeCatalogue c = FakeCatalogue::fixture();
    // Later entries get older times: accented at now, plain at now-1, and "Filme i" at now-10-i.
    // Catalogue order is therefore "Ação Total", "Acao Barata", "Filme 1" … "Filme 60".
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QJsonArray movies{movie(1, QStringLiteral("Ação Total"), now), movie(2, QStringLiteral("Acao Barata"), now - 1)};
    // The ids run 101 to 160, so "Filme 2" has id 102, which is the "movie 102" the opening test
    // expects.
    for (int i = 1; i <= kManyFilms; ++i)
        movies.append(movie(100 + i, QStringLiteral("Filme %1").arg(i), now - 10 - i));
    // Two titled movies plus sixty films make the "62 disponíveis" of the Filmes count line.
    c.vodStreams = movies;
    // "Sport TV" has "TV" after a space and "TV Record" has it before one. These two separate the
    // trailing-space and leading-space queries.
    c.liveStreams = QJsonArray{channel(11, QStringLiteral("Sport TV")), channel(12, QStringLiteral("TV Record")),
                               channel(13, QStringLiteral("RTP 1")), channel(14, QStringLiteral("Rádio Comercial"))};
    c.series.append(QJsonObject{{"series_id", 303}, {"name", "Sem Títulos"}, {"cover", ""},
                                {"last_modified", QString::number(now - 86400)}, {"category_id", "20"}});
    // Series 303 has a single season "1" with one episode numbered 3. That episode has an empty
    // title, id 9001 and extension mkv, which gives the "Episódio 3" label and the ".../9001.mkv"
    // address.
    c.seriesInfo.insert(303, R"({"info":{"name":"Sem Títulos","genre":"","plot":""},"episodes":{"1":[)"
                             R"({"id":"9001","episode_num":3,"title":"","container_extension":"mkv","season":1}]}})");
    return c;
}

// Builds the screen on the fixture's services and waits up to kLoadMs for loaded(). It returns
// nullptr on timeout, so each caller's QVERIFY(screen) fails rather than testing a half-loaded
// screen.
std::unique_ptr<SearchScreen> openSearch(Fixture &f, DiscoverTimings timings = {})
{
    auto screen = std::make_unique<SearchScreen>(f.services(), timings);
    SearchScreen *s = screen.get();
    if (!QTest::qWaitFor([s] { return s->loaded(); }, kLoadMs))
        return nullptr;
    return screen;
}

// Flattens the model's tiles into their titles, in model order, so whole result lists compare as
// one value.
QStringList titles(const PosterListModel *model)
{
    QStringList out;
    for (const PosterTile &t : model->tiles())
        out << t.title;
    return out;
}
} // namespace

class TestSearch : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a kind, a query, the titles the results must start with, the count line and
    // the pane expected.
    void matching_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("firstResults");
        QTest::addColumn<QString>("countLine");
        QTest::addColumn<int>("pane");
        const int results = SearchScreen::ResultsPane;
        QTest::newRow("accented finds only accented") << int(SearchScreen::Filmes) << "ação" << QStringList{"Ação Total"} << "1 resultado" << results;
        QTest::newRow("plain finds only plain") << int(SearchScreen::Filmes) << "acao" << QStringList{"Acao Barata"} << "1 resultado" << results;
        QTest::newRow("case does not matter") << int(SearchScreen::Filmes) << "AÇÃO" << QStringList{"Ação Total"} << "1 resultado" << results;
        // "tv " needs a space after "tv", which only "TV Record" has; "Sport TV" ends the title.
        QTest::newRow("trailing space kept") << int(SearchScreen::Canais) << "tv " << QStringList{"TV Record"} << "1 resultado" << results;
        QTest::newRow("no trimming") << int(SearchScreen::Canais) << " tv" << QStringList{"Sport TV"} << "1 resultado" << results;
        // The Radio kind searches the live list: "Sport TV" and "TV Record" contain "tv", while
        // "Rádio Comercial" does not.
        QTest::newRow("radio is the live list") << int(SearchScreen::Radio) << "tv" << QStringList{"Sport TV", "TV Record"} << "2 resultados" << results;
        QTest::newRow("first 50 in catalogue order") << int(SearchScreen::Filmes) << "filme" << QStringList{"Filme 1", "Filme 2"} << "50 resultados" << results;
        // A single space matches every title with a space. Capped at fifty, that is the two
        // "Ação/Acao" titles, then "Filme 1" to "Filme 48".
        QTest::newRow("one space") << int(SearchScreen::Filmes) << " " << QStringList{"Ação Total", "Acao Barata"} << "50 resultados" << results;
        QTest::newRow("nothing") << int(SearchScreen::Series) << "zzz" << QStringList{} << "0 resultados" << int(SearchScreen::NoResultsPane);
    }
    void matching()
    {
        QFETCH(int, kind);
        QFETCH(QString, query);
        QFETCH(QStringList, firstResults);
        QFETCH(QString, countLine);
        QFETCH(int, pane);
        Fixture f(searchCatalogue());
        QVERIFY(f.start());
        auto screen = openSearch(f);
        QVERIFY(screen);
        // The kind is chosen before the query because changing kind clears the text, as
        // kindsAndCounts checks.
        screen->_selectType(kind);
        screen->_onSearch(query);
        // Only the first firstResults.size() titles are compared; for the empty "nothing" row this
        // compares two empty lists.
        QCOMPARE(titles(screen->currentResults()).mid(0, firstResults.size()), firstResults);
        QCOMPARE(screen->countLine(), countLine);
        QCOMPARE(screen->pane(), pane);
        if (countLine == QLatin1String("50 resultados"))
            QCOMPARE(titles(screen->currentResults()).last(), query == QLatin1String(" ") ? QStringLiteral("Filme 48")
                                                                                          : QStringLiteral("Filme 50"));
        if (pane == SearchScreen::NoResultsPane)
            QCOMPARE(screen->noResultsTitle(), QStringLiteral("Sem resultados para \"zzz\""));
    }

    // All three lists are searched on every keystroke; a change of kind clears the text, the
    // results and raises the version, then asks for the field's focus.
    void kindsAndCounts()
    {
        Fixture f(searchCatalogue());
        QVERIFY(f.start());
        auto screen = openSearch(f, DiscoverTimings{10});
        QVERIFY(screen);
        QCOMPARE(screen->kind(), int(SearchScreen::Filmes));
        QCOMPARE(screen->pane(), int(SearchScreen::EmptyPane));
        // Before any query the count line reports the whole movie list: 2 + 60.
        QCOMPARE(screen->countLine(), QStringLiteral("62 disponíveis"));
        QCOMPARE(screen->emptyTitle(), QStringLiteral("Pesquisa em Filmes"));

        // Searching "a" in Filmes also fills the series and channel models, showing that every
        // list is searched.
        screen->_onSearch(QStringLiteral("a"));
        QVERIFY(screen->movieResults()->count() > 0);
        // Among the series, "A Casa" and "Sem Data" contain "a", while "Sem Títulos" does not.
        QCOMPARE(titles(screen->seriesResults()), (QStringList{"A Casa", "Sem Data"}));
        // Only "Comercial" carries an "a"; the "á" of "Rádio" is not matched, as the accent rows
        // show.
        QCOMPARE(titles(screen->channelResults()), (QStringList{"Rádio Comercial"}));
        const int version = screen->resultVersion();

        // The spy is attached before the kind changes so the focus request raised by _selectType
        // is counted.
        QSignalSpy focus(screen.get(), &SearchScreen::focusFieldRequested);
        screen->_selectType(SearchScreen::Radio);
        QCOMPARE(screen->query(), QString());
        QCOMPARE(screen->movieResults()->count() + screen->seriesResults()->count() + screen->channelResults()->count(), 0);
        QVERIFY(screen->resultVersion() > version);
        QCOMPARE(screen->hint(), QStringLiteral("Pesquisar rádio..."));
        // Radio counts the four live channels.
        QCOMPARE(screen->countLine(), QStringLiteral("4 disponíveis"));
        // Waited for with a timeout, since the request may arrive after _selectType returns.
        QTRY_COMPARE_WITH_TIMEOUT(focus.size(), 1, 5000);
    }

    // A provider that answers nothing: 0 available and no results, never an error.
    void emptyCatalogue()
    {
        Fixture f;
        QVERIFY(f.start());
        // All three list requests fail with status 500, so the screen loads with nothing in any
        // list.
        for (const char *action : {"get_vod_streams", "get_series", "get_live_streams"})
            f.provider.setOverride(QString::fromLatin1(action), {.status = 500});
        auto screen = openSearch(f);
        QVERIFY(screen);
        QCOMPARE(screen->countLine(), QStringLiteral("0 disponíveis"));
        screen->_onSearch(QStringLiteral("a"));
        QCOMPARE(screen->pane(), int(SearchScreen::NoResultsPane));
    }

    // A movie goes to its details and a channel to the full-screen player, each with its address; a
    // series opens the search's own series screen above the shell.
    void openingResults()
    {
        Fixture f(searchCatalogue());
        QVERIFY(f.start());
        auto screen = openSearch(f);
        QVERIFY(screen);
        // "filme 2" matches Filme 2 and Filme 20 to 29; in catalogue order Filme 2 (id 102) comes
        // first.
        screen->_onSearch(QStringLiteral("filme 2"));
        screen->openResult(0);
        screen->_selectType(SearchScreen::Canais);
        screen->_onSearch(QStringLiteral("record"));
        screen->openResult(0);
        // The "record" search has one result, so index 5 is past the end. whats() staying at two
        // entries shows nothing was opened.
        screen->openResult(5); // past the end: nothing
        QCOMPARE(f.opened.whats(), (QStringList{"movie 102", "player TV Record |  @0"}));
        // Template of a stream address: the provider's base URL, the stream kind, then the
        // fixture's credentials.
        const QString line = f.provider.baseUrl() + QStringLiteral("/%1/tester/s3cret/");
        QCOMPARE(f.opened.calls.at(0).address, line.arg(QStringLiteral("movie")) + QStringLiteral("102.mp4"));
        QCOMPARE(f.opened.calls.at(1).address, line.arg(QStringLiteral("live")) + QStringLiteral("12.ts"));

        screen->_selectType(SearchScreen::Series);
        screen->_onSearch(QStringLiteral("casa"));
        screen->openResult(0);
        // A depth of 1 means the series screen was pushed onto the navigator rather than passed to
        // the opener.
        QCOMPARE(f.navigator.depth(), 1);
        auto *detail = qobject_cast<SearchSeriesDetail *>(f.navigator.current());
        QVERIFY(detail);
        QCOMPARE(detail->name(), QStringLiteral("A Casa"));
    }

    // Season tabs in text order, untitled episodes, the episode address and subtitle, and a series
    // whose details fail.
    void seriesScreen_data()
    {
        QTest::addColumn<qint64>("seriesId");
        QTest::addColumn<bool>("detailsFail");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QString>("firstLabel");
        QTest::addColumn<QString>("played");
        // Tabs are sorted as text, so "10" comes before "2".
        QTest::newRow("seasons 1, 2, 10") << qint64(301) << false << QStringList{"Temporada 1", "Temporada 10", "Temporada 2"}
                                          << "Episódio 1" << "player A Casa | T1 E1 • Episódio 1 @0";
        // With no title the label falls back to the episode number, and the player line has
        // nothing after the bullet.
        QTest::newRow("untitled episode") << qint64(303) << false << QStringList{"Temporada 1"} << "Episódio 3"
                                          << "player Sem Títulos | T1 E3 •  @0";
        QTest::newRow("details fail") << qint64(301) << true << QStringList{} << "" << "";
    }
    void seriesScreen()
    {
        QFETCH(qint64, seriesId);
        QFETCH(bool, detailsFail);
        QFETCH(QStringList, tabs);
        QFETCH(QString, firstLabel);
        QFETCH(QString, played);
        Fixture f(searchCatalogue());
        QVERIFY(f.start());
        // Set before the detail is built, because it starts loading on construction (loading() is
        // true right after).
        if (detailsFail)
            f.provider.setOverride(QStringLiteral("get_series_info"), {.status = 500});
        SeriesStream series;
        series.series_id = seriesId;
        // The names match those in the catalogue, so the player lines carry the series name.
        series.name = seriesId == 301 ? QStringLiteral("A Casa") : QStringLiteral("Sem Títulos");
        SearchSeriesDetail detail(f.services(), series);
        QVERIFY(detail.loading());
        QTRY_VERIFY_WITH_TIMEOUT(!detail.loading(), kLoadMs);
        QCOMPARE(detail.seasonTabs(), tabs);
        // Only the failing row has no tabs; it must leave the episode list empty and stops here.
        if (tabs.isEmpty()) {
            QCOMPARE(detail.episodes()->count(), 0);
            return;
        }
        QCOMPARE(detail.episodes()->data(detail.episodes()->index(0), EpisodeRowsModel::LabelRole).toString(), firstLabel);
        detail.playEpisode(0);
        QCOMPARE(f.opened.whats(), QStringList{played});
        if (seriesId == 301) {
            QCOMPARE(f.opened.calls.first().address, f.provider.baseUrl() + QStringLiteral("/series/tester/s3cret/30101.mp4"));
            // Index 1 is the second tab, "Temporada 10", so its first episode reports season "10".
            detail.selectSeason(1);
            QCOMPARE(detail.episodes()->episodes().first().season, QStringLiteral("10"));
        } else {
            QCOMPARE(f.opened.calls.first().address, f.provider.baseUrl() + QStringLiteral("/series/tester/s3cret/9001.mkv"));
        }
    }
};

// Runs under a QCoreApplication; the screen models are tested without any window.
QTEST_GUILESS_MAIN(TestSearch)
#include "test_search.moc"
