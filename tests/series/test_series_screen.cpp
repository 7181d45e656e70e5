// The series screens in a window, driven by keys: browser, panel, the episode player with its end
// screen and overlay, and the series details screen. Screenshots go to the build tree.
#include "series_fixture.h"
#include "ui/ui_harness.h"

#include "series_detail_wrapper.h"
#include "track_panel.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_SeriesPlugin)

using namespace SeriesTest;

namespace {
const QByteArray kHarness = R"QML(
import QtQuick
import QtQuick.Window
import Velkaran.Ui

Window {
    id: win
    required property ScreenNavigator navigator
    width: 1280
    height: 720
    color: "#0A0A0A"
    Item {
        anchors.fill: parent
        focus: true
        Keys.onPressed: (event) => { if (event.key === Qt.Key_Escape) { win.navigator.back(); event.accepted = true } }
        DirectionalFocusNavigator { fallbackScope: stack.currentItem }
        NavigatorView { id: stack; objectName: "stack"; anchors.fill: parent; navigator: win.navigator; focus: true }
    }
}
)QML";

// True once the navigator view has finished its transition.
bool settled(const UiHarness &ui)
{
    QQuickItem *stack = findItem(ui.window()->contentItem(), QStringLiteral("stack"));
    return stack && !stack->property("busy").toBool();
}

// A narrower window: the series grid has three columns.
const QByteArray kNarrowHarness = QByteArray(kHarness).replace("width: 1280", "width: 640");

void press(QWindow *w, Qt::Key key)
{
    QTest::keyPress(w, key);
    QTest::keyRelease(w, key);
}

// Ten series in Drama, most recent first by number: tile 0 is "Série 1".
FakeCatalogue tenSeries()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    FakeCatalogue c = catalogue(now);
    QJsonArray list;
    for (int i = 1; i <= 10; ++i)
        list.append(series(400 + i, QStringLiteral("Série %1").arg(i), QStringLiteral("20"), now - i * 3600));
    c.series = list;
    return c;
}

// Series 12 with three seasons: thirty episodes in the first (far more rows than fit), three and two
// in the others.
FakeCatalogue longSeasons()
{
    FakeCatalogue c = catalogue(QDateTime::currentSecsSinceEpoch());
    QByteArray body = "{\"info\":{\"name\":\"Mistura\"},\"episodes\":{";
    const int counts[] = {30, 3, 2};
    for (int season = 1; season <= 3; ++season) {
        body += (season > 1 ? ",\"" : "\"") + QByteArray::number(season) + "\":[";
        for (int e = 1; e <= counts[season - 1]; ++e)
            body += (e > 1 ? "," : "")
                    + episode(QString::number(season * 100 + e), e, QString::number(season), QStringLiteral("Ep %1").arg(e));
        body += "]";
    }
    body += "}}";
    c.seriesInfo.insert(12, body);
    return c;
}

// The focused item is the named tile, shown whole inside its grid, and the grid's current cell.
bool focusedTileShown(QQuickWindow *w, const QString &name)
{
    QQuickItem *item = w->activeFocusItem();
    if (!item || item->objectName() != name || !item->isVisible())
        return false;
    QQuickItem *cell = item->parentItem();
    QQuickItem *grid = cell ? cell->parentItem() : nullptr;
    while (grid && !grid->inherits("QQuickGridView"))
        grid = grid->parentItem();
    if (!grid)
        return false;
    const QRectF inGrid = cell->mapRectToItem(grid, QRectF(0, 0, cell->width(), cell->height()));
    const bool whole = inGrid.top() >= -1 && inGrid.bottom() <= grid->height() + 1;
    return whole && cell->property("index").toInt() == grid->property("currentIndex").toInt();
}
} // namespace

// One key and the control it must reach; the test stops at the first miss.
#define STEP(key, expected)                                                                                    \
    do {                                                                                                       \
        step(key, expected);                                                                                   \
        if (QTest::currentTestFailed())                                                                        \
            return;                                                                                            \
    } while (false)

class TestSeriesScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }

    void browsePanelAndPlayWithKeys()
    {
        Fixture f;
        f.timings.controlsHideMs = 1500;
        f.timings.nextEpisodeMs = 3000;
        f.timings.countdownTickMs = 600;
        QVERIFY(f.start());
        f.following.toggleFollowing(12);
        f.history.saveProgress(QStringLiteral("12_1_2"), QStringLiteral("Mistura"), QStringLiteral("T1 E2"), {}, 40, 100,
                               WatchItemType::episode, {});
        UiHarness ui;
        QVERIFY(ui.load(kHarness, {{QStringLiteral("navigator"), QVariant::fromValue<QObject *>(&f.navigator)}}));
        auto *section = new SeriesScreen(f.services());
        f.navigator.push(std::unique_ptr<ScreenModel>(section), 0);
        QQuickWindow *w = ui.window();
        QTRY_VERIFY_WITH_TIMEOUT(!section->browser()->loading(), 10000);
        // The shell moves the focus into the section through the view's entry item.
        QQuickItem *view = findItem(w->contentItem(), QStringLiteral("seriesScreen"));
        QVERIFY(view);
        QTRY_VERIFY(view->property("entryFocusItem").value<QQuickItem *>());
        view->property("entryFocusItem").value<QQuickItem *>()->forceActiveFocus();
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("series_first_category"));
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("series_tile_4")));
        ui.screenshot(QStringLiteral("series_browser"));

        // Down to "A Seguir", OK: the followed series with its "NOVO" badge.
        press(w, Qt::Key_Down);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("series_category_1"));
        press(w, Qt::Key_Return);
        QTRY_VERIFY(section->browser()->followingSelected());
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("series_tile_0")));
        press(w, Qt::Key_Right);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("series_tile_0"));
        ui.screenshot(QStringLiteral("series_following"));

        // OK opens the panel; the focus lands on its back button.
        press(w, Qt::Key_Return);
        QTRY_VERIFY(section->panel()->isOpen() && !section->panel()->detailLoading());
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("series_detail_back"));
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("episode_row_1")));
        ui.screenshot(QStringLiteral("series_panel"));

        // Down through the tabs to the first episode; OK plays it.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     const QString at = ui.focusedName();
                                     if (at == QLatin1String("episode_row_0"))
                                         return true;
                                     press(w, at.startsWith(QLatin1String("episode_row_")) ? Qt::Key_Up : Qt::Key_Down);
                                     return false;
                                 })(),
                                 5000);
        press(w, Qt::Key_Return);
        QTRY_VERIFY(f.playerScreen());
        EpisodePlayerScreen *player = f.playerScreen();
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("episode_player_keyboard"));
        QTRY_VERIFY_WITH_TIMEOUT(player->playing() && player->positionSeconds() >= 1, 20000);
        ui.screenshot(QStringLiteral("episode_player_controls"));

        // Controls hidden: Up opens the season overlay, Down closes it.
        QTRY_VERIFY_WITH_TIMEOUT(!player->controlsVisible(), 10000);
        press(w, Qt::Key_Up);
        QTRY_VERIFY(player->overlayVisible());
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("episode_tile_0"));
        ui.screenshot(QStringLiteral("episode_overlay"));
        press(w, Qt::Key_Down);
        QTRY_VERIFY(!player->overlayVisible());
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("episode_player_keyboard"));

        // The end screen with its countdown; its button plays the next episode at once.
        QTRY_VERIFY_WITH_TIMEOUT(player->endScreenVisible(), 30000);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("countdownButton"));
        ui.screenshot(QStringLiteral("episode_end_screen"));
        press(w, Qt::Key_Return);
        QTRY_VERIFY(f.playerScreen() && f.playerScreen() != player);
        player = f.playerScreen();
        QCOMPARE(player->label(), QStringLiteral("T1 E2"));
        // Its history item is at 40 %: the resume question.
        QTRY_VERIFY_WITH_TIMEOUT(player->resumeVisible(), 10000);
        QTRY_VERIFY(settled(ui));
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("resumeContinue"));
        ui.screenshot(QStringLiteral("episode_resume"));
        press(w, Qt::Key_Left);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("resumeFromStart"));
        press(w, Qt::Key_Return);
        QTRY_VERIFY(!player->resumeVisible());

        // Paused, L opens the audio and subtitle panel on the episode's one audio track; Back gives
        // the focus back to where it was.
        press(w, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!player->playing(), 10000);
        QTRY_VERIFY(settled(ui));
        const QString beforePanel = ui.focusedName();
        press(w, Qt::Key_L);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("audioRow_0"));
        QTRY_COMPARE(player->tracks()->audioRows().size(), 1);
        QCOMPARE(player->tracks()->subtitleRows().size(), 1);
        ui.screenshot(QStringLiteral("episode_tracks_panel"));
        press(w, Qt::Key_Escape);
        QTRY_VERIFY(!player->tracks()->isOpen());
        QTRY_COMPARE(ui.focusedName(), beforePanel);
        QCOMPARE(f.navigator.current(), player);

        // Back returns to the series panel.
        press(w, Qt::Key_Escape);
        QTRY_COMPARE(f.navigator.current(), section);
        QVERIFY(section->panel()->isOpen());
        press(w, Qt::Key_Escape);
        QTRY_VERIFY(!section->panel()->isOpen());
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("series_tile_0"));
    }

    // Every tile of the grid is reachable with the arrows: a walk through a 3 x 3 block cell by cell,
    // then out of it by its edges (Up to the search row, Left to the categories).
    void gridMovesByCellWithArrows()
    {
        Fixture f(tenSeries());
        QVERIFY(f.start());
        UiHarness ui;
        QVERIFY(ui.load(kNarrowHarness, {{QStringLiteral("navigator"), QVariant::fromValue<QObject *>(&f.navigator)}}));
        auto *section = new SeriesScreen(f.services());
        f.navigator.push(std::unique_ptr<ScreenModel>(section), 0);
        QQuickWindow *w = ui.window();
        QTRY_VERIFY_WITH_TIMEOUT(!section->browser()->loading(), 10000);
        QTRY_VERIFY(settled(ui));
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("series_tile_0")));
        findItem(w->contentItem(), QStringLiteral("series_first_category"))->forceActiveFocus();
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("series_first_category"));
        ui.screenshot(QStringLiteral("series_grid_start"));
        press(w, Qt::Key_Right);
        ui.screenshot(QStringLiteral("series_grid_entered"));
        QTRY_VERIFY2(focusedTileShown(w, QStringLiteral("series_tile_0")), qPrintable(ui.focusedName()));

        const std::pair<Qt::Key, int> walk[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Down, 5},
                                                {Qt::Key_Left, 4},  {Qt::Key_Left, 3},   {Qt::Key_Down, 6},
                                                {Qt::Key_Right, 7}, {Qt::Key_Right, 8}, {Qt::Key_Right, 8},
                                                {Qt::Key_Up, 5},
                                                {Qt::Key_Up, 2}};
        for (const auto &[key, index] : walk) {
            press(w, key);
            const QString name = QStringLiteral("series_tile_%1").arg(index);
            QTRY_VERIFY2(focusedTileShown(w, name), qPrintable(name + QStringLiteral(" != ") + ui.focusedName()));
            // The focused tile has grown to its focused size (and the one before has shrunk back).
            QTRY_VERIFY(w->activeFocusItem()->scale() > 1.099);
            ui.screenshot(QStringLiteral("series_grid_") + name);
        }

        press(w, Qt::Key_Up);
        QTRY_VERIFY(ui.focusedName() == QLatin1String("seriesSearchBox") || ui.focusedName() == QLatin1String("seriesSortButton"));
        press(w, Qt::Key_Down);
        QTRY_VERIFY(ui.focusedName().startsWith(QLatin1String("series_tile_")));
        const int entered = ui.focusedName().mid(12).toInt();
        QVERIFY(entered >= 0 && entered <= 2);
        press(w, Qt::Key_Down);
        QTRY_VERIFY(focusedTileShown(w, QStringLiteral("series_tile_%1").arg(entered + 3)));
        while (ui.focusedName() != QLatin1String("series_tile_3")) {
            const QString before = ui.focusedName();
            press(w, Qt::Key_Left);
            QTRY_VERIFY(ui.focusedName() != before);
        }
        press(w, Qt::Key_Left);
        QTRY_VERIFY(ui.focusedName().startsWith(QLatin1String("series_")) && ui.focusedName().contains(QLatin1String("category")));

        // OK on a tile reached by the arrows opens that series.
        press(w, Qt::Key_Right);
        QTRY_VERIFY(ui.focusedName().startsWith(QLatin1String("series_tile_")));
        press(w, Qt::Key_Right);
        const QString chosen = ui.focusedName();
        QTRY_VERIFY(focusedTileShown(w, chosen));
        press(w, Qt::Key_Return);
        QTRY_VERIFY(section->panel()->isOpen());
        QCOMPARE(section->panel()->seriesName(), section->browser()->shownAt(chosen.mid(12).toInt()).name);
    }

    // The panel's episode rows and season tabs with keys: each Down moves one row from the focused
    // one, Up from the first row goes to the selected season's tab, Down from any tab to the first row,
    // Right on the last tab stays there; reopening the panel starts over.
    void panelRowsAndTabsWithKeys()
    {
        Fixture f(longSeasons());
        QVERIFY(f.start());
        UiHarness ui;
        QVERIFY(ui.load(kHarness, {{QStringLiteral("navigator"), QVariant::fromValue<QObject *>(&f.navigator)}}));
        auto *section = new SeriesScreen(f.services());
        f.navigator.push(std::unique_ptr<ScreenModel>(section), 0);
        QQuickWindow *w = ui.window();
        QTRY_VERIFY_WITH_TIMEOUT(!section->browser()->loading(), 10000);
        QTRY_VERIFY(settled(ui));
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("series_tile_1")));
        int mixed = -1;
        for (int i = 0; i < section->browser()->shownCount(); ++i)
            if (section->browser()->shownAt(i).series_id == 12)
                mixed = i;
        QVERIFY(mixed >= 0);
        const QString tile = QStringLiteral("series_tile_%1").arg(mixed);
        auto openWithKeys = [&] {
            findItem(w->contentItem(), tile)->forceActiveFocus();
            QTRY_COMPARE(ui.focusedName(), tile);
            press(w, Qt::Key_Return);
            QTRY_VERIFY(section->panel()->isOpen() && !section->panel()->detailLoading());
            QTRY_COMPARE(ui.focusedName(), QStringLiteral("series_detail_back"));
            QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("episode_row_2")));
            // The tab row has been laid out (a key before the next frame would meet its tabs in a pile).
            QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("season_tab_1"))
                        && findItem(w->contentItem(), QStringLiteral("season_tab_1"))->x() > 0);
        };
        auto step = [&](Qt::Key key, const QString &expected) {
            press(w, key);
            QTRY_VERIFY2(ui.focusedName() == expected, qPrintable(expected + QStringLiteral(" != ") + ui.focusedName()));
        };
        openWithKeys();
        ui.screenshot(QStringLiteral("series_panel_opened"));
        STEP(Qt::Key_Down, QStringLiteral("season_tab_0"));
        STEP(Qt::Key_Down, QStringLiteral("episode_row_0"));
        STEP(Qt::Key_Down, QStringLiteral("episode_row_1"));
        STEP(Qt::Key_Down, QStringLiteral("episode_row_2"));
        ui.screenshot(QStringLiteral("series_panel_row_2"));

        // The second season: Up from its first row goes back to its tab.
        STEP(Qt::Key_Up, QStringLiteral("episode_row_1"));
        STEP(Qt::Key_Up, QStringLiteral("episode_row_0"));
        STEP(Qt::Key_Up, QStringLiteral("season_tab_0"));
        STEP(Qt::Key_Right, QStringLiteral("season_tab_1"));
        press(w, Qt::Key_Return);
        QTRY_COMPARE(section->panel()->selectedSeason(), 1);
        STEP(Qt::Key_Down, QStringLiteral("episode_row_0"));
        STEP(Qt::Key_Down, QStringLiteral("episode_row_1"));
        STEP(Qt::Key_Up, QStringLiteral("episode_row_0"));
        STEP(Qt::Key_Up, QStringLiteral("season_tab_1"));
        ui.screenshot(QStringLiteral("series_panel_selected_tab"));

        // The last tab is the edge of the section: Right stays; Down reaches the first row.
        STEP(Qt::Key_Right, QStringLiteral("season_tab_2"));
        STEP(Qt::Key_Right, QStringLiteral("season_tab_2"));
        STEP(Qt::Key_Down, QStringLiteral("episode_row_0"));

        // Back to the long first season, scrolled to its end; a tab taken by the pointer, then Down.
        STEP(Qt::Key_Up, QStringLiteral("season_tab_1"));
        STEP(Qt::Key_Left, QStringLiteral("season_tab_0"));
        press(w, Qt::Key_Return);
        QTRY_COMPARE(section->panel()->selectedSeason(), 0);
        STEP(Qt::Key_Down, QStringLiteral("episode_row_0"));
        for (int row = 1; row < 8; ++row)
            STEP(Qt::Key_Down, QStringLiteral("episode_row_%1").arg(row));
        ui.screenshot(QStringLiteral("series_panel_last_row"));
        findItem(w->contentItem(), QStringLiteral("season_tab_0"))->forceActiveFocus();
        STEP(Qt::Key_Down, QStringLiteral("episode_row_0"));
        STEP(Qt::Key_Down, QStringLiteral("episode_row_1"));

        // Closed and opened again: the rows start over.
        press(w, Qt::Key_Escape);
        QTRY_VERIFY(!section->panel()->isOpen());
        openWithKeys();
        ui.screenshot(QStringLiteral("series_panel_reopened"));
        STEP(Qt::Key_Down, QStringLiteral("season_tab_0"));
        STEP(Qt::Key_Down, QStringLiteral("episode_row_0"));
        STEP(Qt::Key_Down, QStringLiteral("episode_row_1"));
    }

    // The details screen: the first row takes the focus once; scrolling a long season down and back
    // up moves one row per key. The season overlay of the player then goes on from the playing tile.
    void detailsLongSeasonAndEpisodeOverlay()
    {
        Fixture f(longSeasons());
        QVERIFY(f.start());
        UiHarness ui;
        QVERIFY(ui.load(kHarness, {{QStringLiteral("navigator"), QVariant::fromValue<QObject *>(&f.navigator)}}));
        QQuickWindow *w = ui.window();
        SeriesServices services = f.services();
        SeriesLauncher launcher(services);
        SeriesStream mixed;
        mixed.series_id = 12;
        mixed.name = QStringLiteral("Mistura");
        launcher.openSeries(mixed);
        auto *details = qobject_cast<SeriesDetailWrapper *>(f.navigator.current());
        QVERIFY(details);
        QTRY_VERIFY_WITH_TIMEOUT(!details->loading(), 10000);
        QTRY_VERIFY(settled(ui));
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("episode_row_0"));
        auto step = [&](Qt::Key key, const QString &expected) {
            press(w, key);
            QTRY_VERIFY2(ui.focusedName() == expected, qPrintable(expected + QStringLiteral(" != ") + ui.focusedName()));
        };
        for (int row = 1; row <= 20; ++row)
            STEP(Qt::Key_Down, QStringLiteral("episode_row_%1").arg(row));
        ui.screenshot(QStringLiteral("series_details_row_20"));
        for (int row = 19; row >= 0; --row)
            STEP(Qt::Key_Up, QStringLiteral("episode_row_%1").arg(row));
        STEP(Qt::Key_Up, QStringLiteral("season_tab_0"));
        STEP(Qt::Key_Down, QStringLiteral("episode_row_0"));
        STEP(Qt::Key_Down, QStringLiteral("episode_row_1"));
        ui.screenshot(QStringLiteral("series_details_back_up"));

        // T1 E2 plays; paused, with the controls gone, Up opens the overlay on its tile and Right
        // goes to the next one.
        press(w, Qt::Key_Return);
        QTRY_VERIFY(f.playerScreen());
        EpisodePlayerScreen *player = f.playerScreen();
        QCOMPARE(player->label(), QStringLiteral("T1 E2"));
        QTRY_VERIFY(settled(ui));
        QTRY_VERIFY_WITH_TIMEOUT(player->playing(), 20000);
        player->togglePlay();
        QTRY_VERIFY_WITH_TIMEOUT(!player->playing() && !player->controlsVisible(), 10000);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("episode_player_keyboard"));
        press(w, Qt::Key_Up);
        QTRY_VERIFY(player->overlayVisible());
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("episode_tile_1"));
        STEP(Qt::Key_Right, QStringLiteral("episode_tile_2"));
        STEP(Qt::Key_Right, QStringLiteral("episode_tile_3"));
        STEP(Qt::Key_Left, QStringLiteral("episode_tile_2"));
        ui.screenshot(QStringLiteral("episode_overlay_next_tile"));
        press(w, Qt::Key_Down);
        QTRY_VERIFY(!player->overlayVisible());
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("episode_player_keyboard"));
    }

    // The details screen opens on the given episode's season, starts it after the first frame, and
    // Back from the player returns to it on that season.
    void detailsScreenStartsTheGivenEpisode()
    {
        Fixture f;
        QVERIFY(f.start());
        UiHarness ui;
        QVERIFY(ui.load(kHarness, {{QStringLiteral("navigator"), QVariant::fromValue<QObject *>(&f.navigator)}}));
        SeriesServices services = f.services();
        SeriesLauncher launcher(services);
        SeriesStream mixed;
        mixed.series_id = 12;
        mixed.name = QStringLiteral("Mistura");
        launcher.openSeries(mixed, QStringLiteral("1201"));
        auto *details = qobject_cast<SeriesDetailWrapper *>(f.navigator.current());
        QVERIFY(details);
        QTRY_VERIFY_WITH_TIMEOUT(f.playerScreen(), 10000);
        QCOMPARE(details->selectedSeason(), 2);
        QCOMPARE(details->targetSeason(), QStringLiteral("2"));
        QCOMPARE(f.playerScreen()->label(), QStringLiteral("T2 E1"));
        QTRY_VERIFY_WITH_TIMEOUT(f.playerScreen()->positionSeconds() >= 1, 20000);
        ui.screenshot(QStringLiteral("series_details_player"));
        press(ui.window(), Qt::Key_Escape);
        QTRY_COMPARE(f.navigator.current(), details);
        QCOMPARE(details->selectedSeason(), 2);
        QTRY_VERIFY(findItem(ui.window()->contentItem(), QStringLiteral("episode_row_0")));
        QTRY_VERIFY(settled(ui));
        ui.screenshot(QStringLiteral("series_details"));

        // Without episodes: the text instead of the tabs; an unknown id plays nothing.
        SeriesStream empty;
        empty.series_id = 16;
        empty.name = QStringLiteral("Vazia");
        launcher.openSeries(empty, QStringLiteral("nope"));
        auto *none = qobject_cast<SeriesDetailWrapper *>(f.navigator.current());
        QTRY_VERIFY(none && !none->loading());
        QVERIFY(!none->hasEpisodes());
        QVERIFY(!none->startPending());
        QTRY_VERIFY(findItem(ui.window()->contentItem(), QStringLiteral("noEpisodesText")));
        QTRY_VERIFY(settled(ui));
        ui.screenshot(QStringLiteral("series_details_empty"));
        QCOMPARE(f.navigator.current(), none);
    }
};

QTEST_MAIN(TestSeriesScreen)
#include "test_series_screen.moc"
