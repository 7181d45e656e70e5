// The movies screens in a window under Xvfb, driven with keys: the browser (categories, search box,
// sort sheet, empty result) and the details with their inline and full-screen views. Screenshots go
// to the build tree.
#include "movies_fixture.h"
#include "ui/ui_harness.h"

#include "movies_screen.h"
#include "desktop_player_backend.h"
#include "player_screen.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_MoviesPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_PlayerPlugin)

using namespace MoviesTest;

namespace {
const QByteArray kBrowser = R"QML(
import QtQuick
import QtQuick.Window
import Velkaran.Ui
import Velkaran.Features.Movies

Window {
    required property var screen
    width: 1400
    height: 800
    color: "#0A0A0A"
    DirectionalFocusNavigator { }
    Loader {
        anchors.fill: parent
        focus: true
        property bool navigationScope: true
        Component.onCompleted: setSource("qrc:/Velkaran/Features/Movies/MoviesScreen.qml", { "model": screen })
    }
}
)QML";

const QByteArray kDetails = R"QML(
import QtQuick
import QtQuick.Window
import Velkaran.Ui
import Velkaran.Features.Movies

Window {
    required property var screen
    width: 1280
    height: 720
    color: "#0A0A0A"
    DirectionalFocusNavigator { }
    Loader {
        anchors.fill: parent
        focus: true
        property bool navigationScope: true
        Component.onCompleted: setSource("qrc:/Velkaran/Features/Movies/MovieDetailScreen.qml", { "model": screen })
    }
}
)QML";

const QByteArray kPlayer = QByteArray(kDetails).replace("import Velkaran.Features.Movies", "import Velkaran.Features.Player")
                              .replace("Movies/MovieDetailScreen.qml", "Player/PlayerScreen.qml");

// A narrower window: the grid has three columns.
const QByteArray kNarrowBrowser = QByteArray(kBrowser).replace("width: 1400", "width: 720").replace("height: 800", "height: 900");

void press(QWindow *w, Qt::Key key)
{
    QTest::keyPress(w, key);
    QTest::keyRelease(w, key);
}

// Ten movies in one category.
FakeCatalogue tenMovies()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    FakeCatalogue c = catalogue(now);
    QJsonArray movies;
    for (int i = 1; i <= 10; ++i)
        movies.append(movie(100 + i, QStringLiteral("Filme %1").arg(i), now - i * kDay, QStringLiteral("1")));
    c.vodStreams = movies;
    return c;
}

// The focused item is the named poster, shown whole inside the grid, and the grid's current cell.
bool focusedPosterShown(QQuickWindow *w, const QString &name)
{
    QQuickItem *item = w->activeFocusItem();
    QQuickItem *grid = findItem(w->contentItem(), QStringLiteral("movieGrid"));
    if (!item || item->objectName() != name || !item->isVisible() || !grid)
        return false;
    QQuickItem *cell = item->parentItem();
    const QRectF inGrid = cell->mapRectToItem(grid, QRectF(0, 0, cell->width(), cell->height()));
    const bool whole = inGrid.top() >= -1 && inGrid.bottom() <= grid->height() + 1;
    return whole && cell->property("index").toInt() == grid->property("currentIndex").toInt();
}
} // namespace

class TestMoviesScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }

    void browseSearchAndSortWithKeys()
    {
        Fixture f;
        QVERIFY(f.start());
        QList<std::pair<qint64, QString>> opened;
        MoviesScreen screen(f.browserServices(), [&](const VodStream &m, const QString &url) { opened << std::pair{m.stream_id, url}; });
        QTRY_VERIFY_WITH_TIMEOUT(!screen.browser()->loading(), 10000);
        UiHarness ui;
        QVERIFY(ui.load(kBrowser, {{QStringLiteral("screen"), QVariant::fromValue(&screen)}}));
        QQuickWindow *w = ui.window();
        findItem(w->contentItem(), QStringLiteral("movies_first_category"))->forceActiveFocus();
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("movies_first_category"));
        ui.screenshot(QStringLiteral("movies_browser"));

        // Down to "Infantil" (second in the list), OK selects it; the hint names it.
        press(w, Qt::Key_Down);
        press(w, Qt::Key_Down);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("movie_category_2"));
        press(w, Qt::Key_Return);
        QTRY_COMPARE(screen.browser()->headerTitle(), QStringLiteral("Infantil"));

        // Right to the grid, then Up to the search box; OK enters it; typing filters; Down leaves.
        press(w, Qt::Key_Right);
        QTRY_VERIFY(ui.focusedName().startsWith(QStringLiteral("movie_1")));
        press(w, Qt::Key_Up);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("movieSearch"));
        press(w, Qt::Key_Return);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("searchInput"));
        ui.type(QStringLiteral("ZEB"));
        QTRY_COMPARE(screen.browser()->shownCount(), 1);
        ui.screenshot(QStringLiteral("movies_search"));
        press(w, Qt::Key_Down);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("movieSearch"));
        ui.type(QStringLiteral("x"));
        QCOMPARE(screen.browser()->query(), QStringLiteral("ZEB"));

        // Nothing matches: the empty result.
        press(w, Qt::Key_Return);
        ui.type(QStringLiteral("qqq"));
        QTRY_VERIFY(screen.browser()->empty());
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("moviesEmpty"))->isVisible());
        ui.screenshot(QStringLiteral("movies_empty"));
        press(w, Qt::Key_Escape);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("movieSearch"));

        // Back on "Todos" the query is gone; the sort sheet picks "Nome (A-Z)".
        findItem(w->contentItem(), QStringLiteral("movies_first_category"))->forceActiveFocus();
        press(w, Qt::Key_Return);
        QTRY_COMPARE(screen.browser()->shownCount(), 6);
        findItem(w->contentItem(), QStringLiteral("movieSortButton"))->forceActiveFocus();
        press(w, Qt::Key_Return);
        QTRY_VERIFY(screen.browser()->sortSheetOpen());
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("sort_recent"));
        ui.screenshot(QStringLiteral("movies_sort_sheet"));
        press(w, Qt::Key_Down);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("sort_name"));
        press(w, Qt::Key_Return);
        QTRY_VERIFY(!screen.browser()->sortSheetOpen());
        QCOMPARE(screen.browser()->sortLabel(), QStringLiteral("A-Z"));

        // OK on the first poster opens it.
        auto *first = findItem(w->contentItem(), QStringLiteral("movie_13"));
        QVERIFY(first);
        first->forceActiveFocus();
        press(w, Qt::Key_Return);
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first, 13);
        ui.screenshot(QStringLiteral("movies_sorted"));
    }

    // Every poster is reachable with the arrows: a walk through a 3 x 3 block of the grid, cell by
    // cell, then out of it by its edges (Up to the search row, Left to the categories).
    void gridMovesByCellWithArrows()
    {
        Fixture f(tenMovies());
        QVERIFY(f.start());
        QList<qint64> opened;
        MoviesScreen screen(f.browserServices(), [&](const VodStream &m, const QString &) { opened << m.stream_id; });
        QTRY_VERIFY_WITH_TIMEOUT(!screen.browser()->loading(), 10000);
        UiHarness ui;
        QVERIFY(ui.load(kNarrowBrowser, {{QStringLiteral("screen"), QVariant::fromValue(&screen)}}));
        QQuickWindow *w = ui.window();
        QCOMPARE(screen.browser()->columns(w->width(), w->height()), 3);
        // The posters by their place in the grid.
        auto poster = [&](int row) { return QStringLiteral("movie_%1").arg(screen.browser()->shownAt(row).stream_id); };
        auto rowOf = [&](const QString &name) {
            for (int row = 0; row < screen.browser()->shownCount(); ++row)
                if (poster(row) == name)
                    return row;
            return -1;
        };
        findItem(w->contentItem(), QStringLiteral("movies_first_category"))->forceActiveFocus();
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("movies_first_category"));
        press(w, Qt::Key_Right);
        QTRY_VERIFY2(focusedPosterShown(w, poster(0)), qPrintable(ui.focusedName()));

        const std::pair<Qt::Key, int> walk[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Down, 5},
                                                {Qt::Key_Left, 4},  {Qt::Key_Left, 3},   {Qt::Key_Down, 6},
                                                {Qt::Key_Right, 7}, {Qt::Key_Right, 8}, {Qt::Key_Right, 8},
                                                {Qt::Key_Up, 5},    {Qt::Key_Up, 2}};
        for (const auto &[key, row] : walk) {
            press(w, key);
            const QString name = poster(row);
            QTRY_VERIFY2(focusedPosterShown(w, name), qPrintable(name + QStringLiteral(" != ") + ui.focusedName()));
            // The focused tile has grown to its focused size (and the one before has shrunk back).
            QTRY_VERIFY(w->activeFocusItem()->scale() > 1.099);
            ui.screenshot(QStringLiteral("movies_grid_cell_%1").arg(row));
        }

        // Right on the last column stays. Up from the first row reaches the search row; Down comes
        // back into the grid, and the arrows go on from the poster that took the focus.
        press(w, Qt::Key_Up);
        QTRY_VERIFY(ui.focusedName() == QLatin1String("movieSearch") || ui.focusedName() == QLatin1String("movieSortButton"));
        press(w, Qt::Key_Down);
        QTRY_VERIFY(rowOf(ui.focusedName()) >= 0);
        const int entered = rowOf(ui.focusedName());
        QVERIFY(entered <= 2);
        press(w, Qt::Key_Down);
        QTRY_VERIFY(focusedPosterShown(w, poster(entered + 3)));
        while (ui.focusedName() != poster(3)) {
            const QString before = ui.focusedName();
            press(w, Qt::Key_Left);
            QTRY_VERIFY(ui.focusedName() != before);
        }
        QVERIFY(focusedPosterShown(w, poster(3)));

        // Left from the first column reaches the categories; OK on a poster opens that poster.
        press(w, Qt::Key_Left);
        QTRY_VERIFY(ui.focusedName() == QLatin1String("movies_first_category")
                    || ui.focusedName().startsWith(QLatin1String("movie_category_")));
        press(w, Qt::Key_Right);
        QTRY_VERIFY(rowOf(ui.focusedName()) >= 0);
        press(w, Qt::Key_Right);
        const QString chosen = ui.focusedName();
        QTRY_VERIFY(focusedPosterShown(w, chosen));
        press(w, Qt::Key_Return);
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(QStringLiteral("movie_%1").arg(opened.first()), chosen);
    }

    // Overlays that hide hand the focus to the full-screen view: controls hidden by a click, the
    // recommendations hidden by Down, by their close button and by falling back under 93 %. A held
    // skip button keeps the controls.
    void hiddenOverlaysGiveTheFocusBack()
    {
        Fixture f;
        QVERIFY(f.start());
        const VodStream m = f.movieRecord(11);
        ScreenNavigator nav;
        nav.push(std::make_unique<ScreenModel>(QUrl(QStringLiteral("qrc:/opener.qml"))), 0);
        auto owned = std::make_unique<MovieDetailScreen>(f.services(), m, f.urlOf(m), f.timings);
        MovieDetailScreen *screen = owned.get();
        nav.push(std::move(owned), 0);
        UiHarness ui;
        QVERIFY(ui.load(kDetails, {{QStringLiteral("screen"), QVariant::fromValue(screen)}}));
        QQuickWindow *w = ui.window();
        QTRY_COMPARE_WITH_TIMEOUT(ui.focusedName(), QStringLiteral("playButton"), 10000);
        press(w, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(screen->playback()->playing(), 20000);
        screen->enterFullscreen();
        QTRY_COMPARE_WITH_TIMEOUT(ui.focusedName(), QStringLiteral("movie_fullscreen_keyboard"), 15000);
        const QString keyboard = QStringLiteral("movie_fullscreen_keyboard");

        // A pointer puts the focus on a control, then a click on the picture hides the controls.
        if (!screen->controlsVisible())
            screen->fullscreenClicked();
        findItem(w->contentItem(), QStringLiteral("fullPlayPause"))->forceActiveFocus();
        QCOMPARE(ui.focusedName(), QStringLiteral("fullPlayPause"));
        screen->fullscreenClicked();
        QVERIFY(!screen->controlsVisible());
        QTRY_COMPARE(ui.focusedName(), keyboard);

        // A skip button held down: no hide timer until it is let go.
        screen->fullscreenClicked();
        QVERIFY(screen->controlsVisible() && screen->hideTimerRunning());
        screen->playback()->skipPressed(1);
        QVERIFY(!screen->hideTimerRunning());
        screen->controlsUsed();
        QVERIFY(!screen->hideTimerRunning());
        screen->playback()->skipCancelled();
        QVERIFY(screen->hideTimerRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controlsVisible(), 10000);

        // Recommendations opened by Up; Down hides them, and the arrows seek again.
        press(w, Qt::Key_Up);
        QTRY_VERIFY(screen->overlayShown());
        QTRY_VERIFY(ui.focusedName().startsWith(QStringLiteral("recommendation_")));
        ui.screenshot(QStringLiteral("movie_recommendations_focused"));
        press(w, Qt::Key_Down);
        QTRY_VERIFY(!screen->overlayShown());
        QTRY_COMPARE(ui.focusedName(), keyboard);
        press(w, Qt::Key_Left);
        QTRY_VERIFY(screen->controlsVisible());
        QCOMPARE(ui.focusedName(), keyboard);
        // OK pauses (and plays again): no unseen movie replaces this one.
        press(w, Qt::Key_Return);
        QTRY_VERIFY(!screen->playback()->playing());
        QCOMPARE(nav.current(), screen);
        press(w, Qt::Key_Return);
        QTRY_VERIFY(screen->playback()->playing());
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controlsVisible(), 10000);

        // Closed by their button (a click).
        press(w, Qt::Key_Up);
        QTRY_VERIFY(screen->overlayShown());
        QTRY_VERIFY(ui.focusedName().startsWith(QStringLiteral("recommendation_")));
        screen->closeOverlay();
        QTRY_COMPARE(ui.focusedName(), keyboard);

        // Shown near the end, hidden when the position falls back under 93 %.
        screen->playback()->player()->seek(58000);
        QTRY_VERIFY_WITH_TIMEOUT(screen->overlayShown(), 10000);
        QTRY_VERIFY(ui.focusedName().startsWith(QStringLiteral("recommendation_")));
        screen->playback()->player()->seek(20000);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->overlayShown(), 10000);
        QTRY_COMPARE(ui.focusedName(), keyboard);
        ui.screenshot(QStringLiteral("movie_recommendations_hidden"));
        QCOMPARE(nav.current(), screen);
    }

    // The full-screen player: no hidden retry button takes the focus at opening; a key on a focused
    // overlay button reaches the player (the controls stay up while it is used); controls hidden by a
    // click hand the focus back.
    void fullScreenPlayerFocus()
    {
        Fixture f;
        QVERIFY(f.start());
        ScreenNavigator nav;
        nav.push(std::make_unique<ScreenModel>(QUrl(QStringLiteral("qrc:/opener.qml"))), 0);
        PlayerScreenTimings timings;
        timings.controlsHideMs = 60000;
        auto owned = std::make_unique<PlayerScreen>(PlayerScreenServices{f.player.context, f.window, f.channels},
                                                    PlayerScreenArgs{movieUrl(f.provider, QStringLiteral("11.ts")),
                                                                     QStringLiteral("Zorro"), QString(), 20},
                                                    timings);
        PlayerScreen *screen = owned.get();
        nav.push(std::move(owned), 0);
        UiHarness ui;
        QVERIFY(ui.load(kPlayer, {{QStringLiteral("screen"), QVariant::fromValue(screen)}}));
        QQuickWindow *w = ui.window();
        // The navigator's view gives the page the focus; here the harness does.
        findItem(w->contentItem(), QStringLiteral("playerScreen"))->forceActiveFocus();
        QTRY_VERIFY_WITH_TIMEOUT(screen->playing() && !screen->isLive(), 20000);
        QCOMPARE(ui.focusedName(), QStringLiteral("player_keyboard"));
        QVERIFY(!findItem(w->contentItem(), QStringLiteral("retryButton")));
        QVERIFY(screen->controlsVisible());

        auto *button = findItem(w->contentItem(), QStringLiteral("playerPlayPause"));
        button->forceActiveFocus();
        QCOMPARE(ui.focusedName(), QStringLiteral("playerPlayPause"));
        const int before = screen->hideRemainingMs();
        QTRY_VERIFY(screen->hideRemainingMs() < before - 50);
        press(w, Qt::Key_Right);
        QVERIFY(screen->hideRemainingMs() > before - 50);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("playerForward10"));
        ui.screenshot(QStringLiteral("player_overlay_button"));

        screen->clicked();
        QVERIFY(!screen->controlsVisible());
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("player_keyboard"));
        QCOMPARE(nav.current(), screen);
    }

    // The audio and subtitle panel over a title with two audio tracks and a subtitle track: L opens
    // it on the current audio track, the arrows move within and between the lists, OK plays the
    // highlighted track at once, Back closes it and the player's key node has the focus again.
    void tracksPanelWithKeys()
    {
        Fixture f;
        QVERIFY(f.start());
        ScreenNavigator nav;
        nav.push(std::make_unique<ScreenModel>(QUrl(QStringLiteral("qrc:/opener.qml"))), 0);
        PlayerScreenTimings timings;
        timings.controlsHideMs = 60000;
        auto owned = std::make_unique<PlayerScreen>(PlayerScreenServices{f.player.context, f.window, f.channels},
                                                    PlayerScreenArgs{PlayerFixture::media(QStringLiteral("tracks.mkv")),
                                                                     QStringLiteral("Duas vozes"), QString(), {}},
                                                    timings);
        PlayerScreen *screen = owned.get();
        nav.push(std::move(owned), 0);
        UiHarness ui;
        QVERIFY(ui.load(kPlayer, {{QStringLiteral("screen"), QVariant::fromValue(screen)}}));
        QQuickWindow *w = ui.window();
        findItem(w->contentItem(), QStringLiteral("playerScreen"))->forceActiveFocus();
        QTRY_VERIFY_WITH_TIMEOUT(screen->playing(), 20000);
        DesktopPlayerBackend *backend = screen->player()->engine()->backend();
        const auto audioTrack = [backend] {
            return backend->playerProperty(QStringLiteral("current-tracks/audio/id")).toLongLong();
        };
        QTRY_COMPARE_WITH_TIMEOUT(audioTrack(), qint64(1), 10000);
        QCOMPARE(ui.focusedName(), QStringLiteral("player_keyboard"));

        press(w, Qt::Key_L);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("audioRow_0"));
        QVERIFY(screen->tracks()->isOpen());
        QTRY_COMPARE(screen->tracks()->audioRows().size(), 2);
        press(w, Qt::Key_Down);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("audioRow_1"));
        press(w, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(audioTrack(), qint64(2), 10000);
        QTRY_VERIFY(screen->tracks()->audioRows().at(1).toMap().value(QStringLiteral("current")).toBool());
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("audioRow_1"));
        press(w, Qt::Key_Right);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("subtitleRow_0"));
        ui.screenshot(QStringLiteral("player_tracks_panel"));

        press(w, Qt::Key_Escape);
        QTRY_VERIFY(!screen->tracks()->isOpen());
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("player_keyboard"));
        QCOMPARE(nav.current(), screen);
        QCOMPARE(audioTrack(), qint64(2));
    }

    void detailsInlineAndFullScreen()
    {
        Fixture f;
        QVERIFY(f.start());
        f.history.saveProgress(QStringLiteral("11"), QStringLiteral("Zorro"), QString(), QString(), 30, 60,
                               WatchItemType::movie, QString());
        const VodStream m = f.movieRecord(11);
        ScreenNavigator nav;
        nav.push(std::make_unique<ScreenModel>(QUrl(QStringLiteral("qrc:/opener.qml"))), 0);
        auto owned = std::make_unique<MovieDetailScreen>(f.services(), m, f.urlOf(m), f.timings);
        MovieDetailScreen *screen = owned.get();
        nav.push(std::move(owned), 0);
        UiHarness ui;
        QVERIFY(ui.load(kDetails, {{QStringLiteral("screen"), QVariant::fromValue(screen)}}));
        QQuickWindow *w = ui.window();
        QTRY_COMPARE_WITH_TIMEOUT(ui.focusedName(), QStringLiteral("resumeButton"), 10000);
        ui.screenshot(QStringLiteral("movie_details_resume"));

        // "Reproduzir do início" starts inline from the beginning.
        press(w, Qt::Key_Down);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("fromStartButton"));
        press(w, Qt::Key_Return);
        QTRY_VERIFY(screen->playback()->started());
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("inlinePlayPause"));
        QTRY_VERIFY_WITH_TIMEOUT(screen->playback()->playing(), 20000);
        ui.screenshot(QStringLiteral("movie_details_inline"));
        // The inline controls hide after a while; the focus they held goes to the player area, where
        // OK brings them back.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controlsVisible(), 10000);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("playerArea"));
        press(w, Qt::Key_Return);
        QTRY_VERIFY(screen->controlsVisible());

        screen->enterFullscreen();
        QTRY_COMPARE_WITH_TIMEOUT(ui.focusedName(), QStringLiteral("movie_fullscreen_keyboard"), 15000);
        // Right steps ten seconds on from where it plays.
        const qint64 before = screen->playback()->position();
        press(w, Qt::Key_Right);
        QTRY_VERIFY(screen->playback()->position() >= before + 9000);
        ui.screenshot(QStringLiteral("movie_fullscreen_controls"));
        screen->playback()->player()->seek(58000);
        QTRY_VERIFY_WITH_TIMEOUT(screen->overlayShown(), 10000);
        QTRY_VERIFY(ui.focusedName().startsWith(QStringLiteral("recommendation_")));
        ui.screenshot(QStringLiteral("movie_fullscreen_recommendations"));
        nav.back();
        QTRY_VERIFY(!screen->fullscreen());
        QCOMPARE(nav.current(), screen);
    }

    // "Voltar ao início" in the resume banner is a focus stop: reached with the arrows from the
    // full-screen controls, OK on it starts the title again and hides the banner, and the focus goes
    // back to the full-screen view.
    void resumeBannerWithKeys()
    {
        Fixture f;
        f.timings.bannerMs = 120000;
        f.timings.controlsHideMs = 120000;
        QVERIFY(f.start());
        f.history.saveProgress(QStringLiteral("11"), QStringLiteral("Zorro"), QString(), QString(), 30, 60,
                               WatchItemType::movie, QString());
        const VodStream m = f.movieRecord(11);
        ScreenNavigator nav;
        nav.push(std::make_unique<ScreenModel>(QUrl(QStringLiteral("qrc:/opener.qml"))), 0);
        auto owned = std::make_unique<MovieDetailScreen>(f.services(), m, f.urlOf(m), f.timings);
        MovieDetailScreen *screen = owned.get();
        nav.push(std::move(owned), 0);
        UiHarness ui;
        QVERIFY(ui.load(kDetails, {{QStringLiteral("screen"), QVariant::fromValue(screen)}}));
        QQuickWindow *w = ui.window();
        QTRY_COMPARE_WITH_TIMEOUT(ui.focusedName(), QStringLiteral("resumeButton"), 10000);
        // OK on the player area resumes in full screen.
        findItem(w->contentItem(), QStringLiteral("playerArea"))->forceActiveFocus();
        press(w, Qt::Key_Return);
        QTRY_VERIFY(screen->fullscreen());
        QVERIFY(screen->playback()->bannerVisible());
        QTRY_VERIFY_WITH_TIMEOUT(screen->playback()->player()->position() >= 29000, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(ui.focusedName(), QStringLiteral("movie_fullscreen_keyboard"), 15000);

        // Down shows the controls and moves to the top row; Down again to the banner below it.
        press(w, Qt::Key_Down);
        QTRY_VERIFY(screen->controlsVisible());
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("exitFullscreen"));
        press(w, Qt::Key_Down);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("bannerRestart"));
        ui.screenshot(QStringLiteral("movie_resume_banner_focused"));
        press(w, Qt::Key_Return);
        QTRY_VERIFY(!screen->playback()->bannerVisible());
        QTRY_VERIFY_WITH_TIMEOUT(screen->playback()->player()->position() < 10000, 20000);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("movie_fullscreen_keyboard"));
        ui.screenshot(QStringLiteral("movie_resume_banner_restarted"));
    }
};

QTEST_MAIN(TestMoviesScreen)
#include "test_movies_screen.moc"
