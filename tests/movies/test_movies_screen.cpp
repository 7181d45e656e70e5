// The movies screens in a window under Xvfb, driven with keys: the browser (categories, search box,
// sort sheet, empty result) and the details with their inline and full-screen views. Screenshots go
// to the build tree.
#include "movies_fixture.h"
#include "ui/ui_harness.h"

#include "movies_screen.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_MoviesPlugin)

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

void press(QWindow *w, Qt::Key key)
{
    QTest::keyPress(w, key);
    QTest::keyRelease(w, key);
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
        press(w, Qt::Key_Right);
        QTRY_COMPARE(screen->playback()->positionText().left(3), QStringLiteral("00:"));
        ui.screenshot(QStringLiteral("movie_fullscreen_controls"));
        screen->playback()->player()->seek(58000);
        QTRY_VERIFY_WITH_TIMEOUT(screen->overlayShown(), 10000);
        QTRY_VERIFY(ui.focusedName().startsWith(QStringLiteral("recommendation_")));
        ui.screenshot(QStringLiteral("movie_fullscreen_recommendations"));
        nav.back();
        QTRY_VERIFY(!screen->fullscreen());
        QCOMPARE(nav.current(), screen);
    }
};

QTEST_MAIN(TestMoviesScreen)
#include "test_movies_screen.moc"
