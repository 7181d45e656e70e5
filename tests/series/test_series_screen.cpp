// The series screens in a window, driven by keys: browser, panel, the episode player with its end
// screen and overlay, and the series details screen. Screenshots go to the build tree.
#include "series_fixture.h"
#include "ui/ui_harness.h"

#include "series_detail_wrapper.h"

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

void press(QWindow *w, Qt::Key key)
{
    QTest::keyPress(w, key);
    QTest::keyRelease(w, key);
}
} // namespace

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

        // Back returns to the series panel.
        press(w, Qt::Key_Escape);
        QTRY_COMPARE(f.navigator.current(), section);
        QVERIFY(section->panel()->isOpen());
        press(w, Qt::Key_Escape);
        QTRY_VERIFY(!section->panel()->isOpen());
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("series_tile_0"));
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
