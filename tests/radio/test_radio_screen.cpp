// The radio screen's QML with its real models under a window: keys from the category list to a
// playing station, the now-playing panel, artwork that loads and artwork that does not.
#include "radio_fixture.h"
#include "ui/ui_harness.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml/qqmlextensionplugin.h>

// Makes the two statically linked QML modules available to the engine, so the `import Velkaran.Ui`
// and `import Velkaran.Features.Radio` lines in the harness below resolve.
Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_RadioPlugin)

using namespace RadioTest;

namespace {
// The window's required `screen` property has no default, so it must be given when the harness is
// loaded. The test passes it in, and `RadioScreenView` takes it as its model. `fallbackScope:
// radio` points the navigator at the radio view.
const QByteArray kHarness = R"QML(
import QtQuick
import QtQuick.Window
import Velkaran.Ui
import Velkaran.Features.Radio

Window {
    required property var screen
    width: 1280
    height: 648
    color: "#0A0A0A"
    Item {
        anchors.fill: parent
        DirectionalFocusNavigator { fallbackScope: radio }
        RadioScreenView { id: radio; anchors.fill: parent; model: screen; focus: true }
    }
}
)QML";

// Sends a full keystroke, press then release, so handlers that react to either half see the key.
void press(QWindow *w, Qt::Key key)
{
    QTest::keyPress(w, key);
    QTest::keyRelease(w, key);
}
} // namespace

class TestRadioScreen : public QObject
{
    Q_OBJECT

private slots:
    // Picks the OpenGL scene graph backend before any window exists. It has to run in
    // `initTestCase`, ahead of the test that creates the window.
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }

    void keysFromTheCategoriesToAPlayingStation()
    {
        Fixture f;
        QVERIFY(f.start());
        // Artwork: one served by the provider, one whose address answers nothing.
        FakeCatalogue c = radioCatalogue();
        // Category "2" holds 201 and 202, and category "4" holds 401, which has no artwork. 201's
        // logo is served by the fake provider. 202's logo points at port 1 on loopback, where
        // nothing answers, so that image fails to load.
        c.liveStreams = QJsonArray{station(201, QStringLiteral("Antena 1"), QStringLiteral("2"),
                                           f.provider.baseUrl() + QStringLiteral("/images/logo/201.svg")),
                                   station(202, QStringLiteral("Rádio Comercial"), QStringLiteral("2"),
                                           QStringLiteral("http://127.0.0.1:1/none.png")),
                                   station(401, QStringLiteral("Mega Hits"), QStringLiteral("4"))};
        f.provider.setCatalogue(c);
        f.favorites.toggleFavorite(202);
        UiHarness ui;
        // Opens the fixture's screen model and hands it to the harness as the required `screen`
        // property; loading fails without it.
        QVERIFY(ui.load(kHarness, {{QStringLiteral("screen"), QVariant::fromValue<QObject *>(&f.open())}}));
        QQuickWindow *w = ui.window();
        auto *categories = findItem(w->contentItem(), QStringLiteral("radioCategoryList"));
        QVERIFY(categories);
        // Focus is put on the category list directly, and its first row, `radioAll`, is expected
        // to take it.
        categories->forceActiveFocus();
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("radioAll"));
        ui.screenshot(QStringLiteral("radio_categories"));

        press(w, Qt::Key_Down);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("radioCategory_2"));
        // Return on category 2 opens it. Focus then lands on its first station, and the back
        // button appears.
        press(w, Qt::Key_Return);
        QTRY_VERIFY(f.browser().categoryOpen());
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("station_201"));
        QVERIFY(findItem(w->contentItem(), QStringLiteral("radioBackToCategories"))->isVisible());

        press(w, Qt::Key_Down);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("station_202"));
        press(w, Qt::Key_Return);
        // The status comes from a real stream starting, hence the 20-second allowance.
        QTRY_COMPARE_WITH_TIMEOUT(f.status(), QStringLiteral("A reproduzir"), 20000);
        // The panel appeared with play/pause focused.
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("radioPlayPause"));
        auto *status = findItem(w->contentItem(), QStringLiteral("nowPlayingStatus"));
        QVERIFY(status);
        QTRY_COMPARE(status->property("text").toString(), QStringLiteral("A reproduzir"));
        QCOMPARE(findItem(w->contentItem(), QStringLiteral("nowPlayingName"))->property("text").toString(),
                 QStringLiteral("Rádio Comercial"));
        ui.screenshot(QStringLiteral("radio_playing"));

        // OK on play/pause pauses.
        press(w, Qt::Key_Return);
        QTRY_COMPARE(status->property("text").toString(), QStringLiteral("Em pausa"));
        // Right to next: the last station of the category, so nothing changes.
        press(w, Qt::Key_Right);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("radioNext"));
        press(w, Qt::Key_Return);
        QCOMPARE(f.playback().stationId(), 202);

        // Back to the list; the first station's artwork is the provider's picture.
        auto *stations = findItem(w->contentItem(), QStringLiteral("radioStationList"));
        // Focus is put back on the station list, and Up from there is expected to reach 201. 201's
        // artwork is the one the provider serves.
        stations->forceActiveFocus();
        press(w, Qt::Key_Up);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("station_201"));
        press(w, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(f.status(), QStringLiteral("A reproduzir"), 20000);
        ui.screenshot(QStringLiteral("radio_playing_with_artwork"));
    }
};

QTEST_MAIN(TestRadioScreen)
#include "test_radio_screen.moc"
