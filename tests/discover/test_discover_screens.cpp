// The home tab, the search and the search's series screen as QML views over their real models,
// driven with keys under a real X server; each writes screenshots into the build tree.
#include "discover_fixture.h"
#include "home_tab.h"
#include "search_screen.h"
#include "search_series_detail.h"
#include "api/stream_addresses.h"
#include "ui/ui_harness.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_LiveTvPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_DiscoverPlugin)

using namespace DiscoverTest;

namespace {
// Time allowed for a model to finish loading from the provider.
constexpr int kLoadMs = 20000;

// Splices a view type name into a 1280x648 window and binds its model to the required screen
// property. For example, "SearchView" becomes `SearchView { anchors.fill: parent; model: screen;
// focus: true }`.
QByteArray harness(const char *view)
{
    return QByteArray(R"QML(
import QtQuick
import QtQuick.Window
import Velkaran.Features.Discover

Window {
    required property var screen
    width: 1280
    height: 648
    color: "#0A0A0A"
    )QML") + view + R"QML( { anchors.fill: parent; model: screen; focus: true }
}
)QML";
}

void press(QWindow *w, Qt::Key key)
{
    QTest::keyPress(w, key);
    QTest::keyRelease(w, key);
}

// Checks active focus rather than the focus property, and returns false when no item has that
// name.
bool focused(QQuickWindow *w, const QString &name)
{
    QQuickItem *item = findItem(w->contentItem(), name);
    return item && item->hasActiveFocus();
}
} // namespace

class TestDiscoverScreens : public QObject
{
    Q_OBJECT

private slots:
    // The graphics API is fixed before any window is created.
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }

    // Loads the home tab over a demo catalogue expiring in three days, with two history entries,
    // then drives it with keys.
    void homeTabWithKeys()
    {
        Fixture f;
        QVERIFY(f.start());
        // The demo catalogue's pictures are served by the provider itself.
        FakeCatalogue catalogue = FakeCatalogue::demo(f.provider.baseUrl(), 10, 30, 20);
        catalogue.expiresInDays = 3;
        f.provider.setCatalogue(catalogue);
        f.seedHistory(QStringLiteral("1"), QStringLiteral("A Viagem"), 1800, 3600);
        // The clock moves 1000 ms between the two saves, so "O Regresso" is the newer entry; OK on
        // row 0 then opens it at 300 s.
        f.clock.advanceMs(1000);
        f.seedHistory(QStringLiteral("2"), QStringLiteral("O Regresso"), 300, 3600);
        HomeTab tab(f.services());
        UiHarness ui;
        QVERIFY(ui.load(harness("HomeTabView"), {{QStringLiteral("screen"), QVariant::fromValue<QObject *>(&tab)}}));
        QQuickWindow *w = ui.window();
        QTRY_VERIFY_WITH_TIMEOUT(!tab.loading(), kLoadMs);
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("home_row_3")));
        QVERIFY(findItem(w->contentItem(), QStringLiteral("subscriptionBanner"))->isVisible());

        // Arrow Up from the series row climbs row by row to "Continuar a Ver"; OK resumes there.
        findItem(w->contentItem(), QStringLiteral("home_row_3"))->forceActiveFocus();
        // Up from row 3 reaches row 2 and then row 0, since there is no row 1 in this setup.
        press(w, Qt::Key_Up);
        QTRY_VERIFY(focused(w, QStringLiteral("home_row_2")));
        press(w, Qt::Key_Up);
        QTRY_VERIFY(focused(w, QStringLiteral("home_row_0")));
        ui.screenshot(QStringLiteral("home_tab"));
        press(w, Qt::Key_Return);
        QTRY_COMPARE(f.opened.whats(), QStringList{QStringLiteral("player O Regresso |  @300")});

        // "Limpar" takes the row away.
        findItem(w->contentItem(), QStringLiteral("home_row_action_0"))->forceActiveFocus();
        // Limpar hides the row's action item and moves the focus down to row 2.
        press(w, Qt::Key_Return);
        QTRY_VERIFY(!findItem(w->contentItem(), QStringLiteral("home_row_action_0"))->isVisible());
        QTRY_VERIFY(focused(w, QStringLiteral("home_row_2")));
        ui.screenshot(QStringLiteral("home_tab_cleared"));
    }

    // Search over a larger demo catalogue: a movie result, the Live TV kind with no results, then
    // a channel played full screen.
    void searchWithKeys()
    {
        Fixture f;
        QVERIFY(f.start());
        f.provider.setCatalogue(FakeCatalogue::demo(f.provider.baseUrl(), 40, 120, 20));
        SearchScreen screen(f.services());
        UiHarness ui;
        QVERIFY(ui.load(harness("SearchView"), {{QStringLiteral("screen"), QVariant::fromValue<QObject *>(&screen)}}));
        QQuickWindow *w = ui.window();
        QTRY_VERIFY_WITH_TIMEOUT(screen.loaded(), kLoadMs);
        ui.screenshot(QStringLiteral("search_empty"));

        // OK on the field's tile puts the keyboard in the field; typing searches on every key.
        findItem(w->contentItem(), QStringLiteral("searchFieldTile"))->forceActiveFocus();
        press(w, Qt::Key_Return);
        QTRY_VERIFY(focused(w, QStringLiteral("searchInput")));
        // Each typed key updates the query, so a single "a" already yields movie results.
        ui.type(QStringLiteral("a"));
        QTRY_COMPARE(screen.query(), QStringLiteral("a"));
        QTRY_VERIFY(screen.movieResults()->count() > 0);
        // Down leaves the field for its box, Down again reaches the first result.
        press(w, Qt::Key_Down);
        QTRY_VERIFY(focused(w, QStringLiteral("searchFieldTile")));
        press(w, Qt::Key_Down);
        QTRY_VERIFY(focused(w, QStringLiteral("result_0")));
        ui.screenshot(QStringLiteral("search_movies"));
        press(w, Qt::Key_Return);
        QTRY_COMPARE(f.opened.calls.size(), 1);
        QVERIFY(f.opened.calls.first().what.startsWith(QStringLiteral("movie ")));

        // The "Live TV" kind: the field is emptied and takes the focus again.
        findItem(w->contentItem(), QStringLiteral("kind_2"))->forceActiveFocus();
        // Choosing the kind empties the query and returns the keyboard to the field.
        press(w, Qt::Key_Return);
        QTRY_VERIFY(focused(w, QStringLiteral("searchInput")));
        QCOMPARE(screen.query(), QString());
        ui.type(QStringLiteral("zzzz"));
        QTRY_COMPARE(screen.pane(), int(SearchScreen::NoResultsPane));
        ui.screenshot(QStringLiteral("search_no_results"));
        // Four Backspaces erase "zzzz" before "1" is typed.
        for (int i = 0; i < 4; ++i)
            press(w, Qt::Key_Backspace);
        ui.type(QStringLiteral("1"));
        QTRY_VERIFY(screen.channelResults()->count() > 0);
        // The first Down goes from the field to its tile, the second reaches result_0.
        press(w, Qt::Key_Down);
        press(w, Qt::Key_Down);
        QTRY_VERIFY(focused(w, QStringLiteral("result_0")));
        ui.screenshot(QStringLiteral("search_channels"));
        // A channel plays in the full-screen player, from its live address, under its name.
        press(w, Qt::Key_Return);
        QTRY_COMPARE(f.opened.calls.size(), 2);
        const LiveChannel first = screen.channelMatches().first();
        QCOMPARE(f.opened.calls.last().what, QStringLiteral("player %1 |  @0").arg(first.name));
        // The recorded address must equal the live address built from the provider line and the
        // first match's stream id.
        QCOMPARE(f.opened.calls.last().address, StreamAddress::live(f.provider.line(), first.stream_id));
    }

    // The detail model gets only a series id and a name; seasons and episodes come from the
    // provider.
    void seriesScreenWithKeys()
    {
        Fixture f;
        QVERIFY(f.start());
        SeriesStream series;
        series.series_id = 301;
        series.name = QStringLiteral("A Casa");
        SearchSeriesDetail detail(f.services(), series);
        UiHarness ui;
        QVERIFY(ui.load(harness("SearchSeriesDetailView"), {{QStringLiteral("screen"), QVariant::fromValue<QObject *>(&detail)}}));
        QQuickWindow *w = ui.window();
        QTRY_VERIFY_WITH_TIMEOUT(!detail.loading(), kLoadMs);
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("episode_0")));
        // OK on season_1 must make season 1 current before the first episode is opened.
        findItem(w->contentItem(), QStringLiteral("season_1"))->forceActiveFocus();
        press(w, Qt::Key_Return);
        QTRY_COMPARE(detail.currentSeason(), 1);
        ui.screenshot(QStringLiteral("search_series_detail"));
        findItem(w->contentItem(), QStringLiteral("episode_0"))->forceActiveFocus();
        press(w, Qt::Key_Return);
        // The expected text combines the series name, the episode subtitle the model builds, and a
        // start of 0.
        QTRY_COMPARE(f.opened.whats(), QStringList{QStringLiteral("player A Casa | T10 E1 • Episódio 1 @0")});
    }
};

// A GUI application object is needed for the QML windows.
QTEST_MAIN(TestDiscoverScreens)
#include "test_discover_screens.moc"
