// The search box as its own focus stop, and the poster tile's placeholder and badge, in a window.
#include "ui_harness.h"

#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

// Pulls the statically linked UI plugin into the binary so that `import Velkaran.Ui` in the QML
// text below resolves through the harness's qrc import path.
Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)

namespace {

// One window serves every test. A card sits above and below the search box in a single navigation
// scope, so Up and Down from the box have real targets. The three poster tiles to its right are
// where Right lands once the clear cross is gone. The root counts edits, keeps the last edited
// text and counts clears, so the tests read signal effects from root properties.
const QByteArray kScreen = R"(
import QtQuick
import Velkaran.Ui
Window {
    width: 900; height: 520; color: "#0A0A0A"
    property int edits: 0
    property string lastEdit
    property int clears: 0
    DirectionalFocusNavigator { }
    Item {
        anchors.fill: parent
        property bool navigationScope: true
        TvCard { objectName: "above"; x: 40; y: 20; width: 400; height: 48; borderRadius: 8 }
        SearchBox {
            objectName: "box"; x: 40; y: 100; width: 400; height: 48; hint: "Pesquisar filmes..."
            onEdited: (text) => { edits++; lastEdit = text }
            onCleared: clears++
        }
        TvCard { objectName: "below"; x: 40; y: 180; width: 400; height: 48; borderRadius: 8 }
        Row {
            x: 480; y: 20; spacing: 20
            PosterTile { objectName: "noPoster"; width: 116; height: 240; title: "Sem cartaz e com um título bastante comprido"; badgeText: "NOVO" }
            PosterTile { objectName: "deadPoster"; width: 116; height: 240; title: "Endereço morto"; posterUrl: "qrc:/missing/none.png" }
            PosterTile { objectName: "realPoster"; width: 116; height: 240; title: "Logótipo"; posterUrl: Theme.assetRoot + "icon_velkaran.png" }
        }
    }
})";

} // namespace

class TestSearchBox : public QObject
{
    Q_OBJECT

private slots:
    // Down from the card above reaches the box itself, not its inner input, and only Return hands
    // focus to the child named searchInput. After two typed characters lastEdit is "Ab", so edited
    // carries the whole field text, not just the last key.
    void arrowsPassOverTheFieldAndOkEntersIt()
    {
        UiHarness ui;
        QVERIFY(ui.load(kScreen));
        ui.find("above")->forceActiveFocus();
        QTest::keyClick(ui.window(), Qt::Key_Down);
        // QTRY polls, so the check tolerates a focus change that lands after the key event has
        // returned.
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("box"));
        // Without entering, Down moves on past the field.
        QTest::keyClick(ui.window(), Qt::Key_Down);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("below"));
        QTest::keyClick(ui.window(), Qt::Key_Up);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("box"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("searchInput"));
        ui.type(QStringLiteral("Ab"));
        QCOMPARE(ui.root->property("lastEdit").toString(), QStringLiteral("Ab"));
        ui.screenshot(QStringLiteral("search_box_typing"));
    }

    // Each row is a key that, while editing, must hand focus back to the box. Up and Down are
    // included because inside the field they must not act as ordinary navigation.
    void keysThatLeaveTheField_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Back") << int(Qt::Key_Back);
        QTest::newRow("Up") << int(Qt::Key_Up);
        QTest::newRow("Down") << int(Qt::Key_Down);
    }
    void keysThatLeaveTheField()
    {
        QFETCH(int, key);
        UiHarness ui;
        QVERIFY(ui.load(kScreen));
        // Focus goes straight to the box instead of arriving by navigation; Return then enters the
        // input.
        ui.find("box")->forceActiveFocus();
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("searchInput"));
        QTest::keyClick(ui.window(), Qt::Key(key));
        // The key only returns to the box: it neither moves on nor reaches anything else.
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("box"));
        // qWait(0) lets queued events run, so the second check catches a deferred move that would
        // carry focus past the box after it first came back.
        QTest::qWait(0);
        QCOMPARE(ui.focusedName(), QStringLiteral("box"));
    }

    // The cross that empties the field is a focus stop: Right from the box while there is text, OK
    // empties it and gives the focus back to the box, Left returns without emptying.
    void clearCrossWithKeys()
    {
        UiHarness ui;
        QVERIFY(ui.load(kScreen));
        auto *box = ui.find("box");
        box->forceActiveFocus();
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("searchInput"));
        ui.type(QStringLiteral("Ab"));
        // Escape leaves the field but keeps its text, and only with text present is the clear
        // cross reachable by Right.
        QTest::keyClick(ui.window(), Qt::Key_Escape);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("box"));

        QTest::keyClick(ui.window(), Qt::Key_Right);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("searchClear"));
        ui.screenshot(QStringLiteral("search_box_clear_focused"));
        QTest::keyClick(ui.window(), Qt::Key_Left);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("box"));
        QCOMPARE(box->property("text").toString(), QStringLiteral("Ab"));

        QTest::keyClick(ui.window(), Qt::Key_Right);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("searchClear"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        // The emptying may land after the key, hence QTRY. Exactly one cleared signal is required,
        // so OK on the cross fires it once.
        QTRY_COMPARE(box->property("text").toString(), QString());
        QCOMPARE(ui.root->property("clears").toInt(), 1);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("box"));
        // With nothing to clear, Right is ordinary movement again.
        QTest::keyClick(ui.window(), Qt::Key_Right);
        // Checked at once, with no retry: the move to the first poster tile must already have
        // happened when keyClick returns.
        QCOMPARE(ui.focusedName(), QStringLiteral("noPoster"));
    }

    void postersShowPlaceholderOrPicture()
    {
        UiHarness ui;
        QVERIFY(ui.load(kScreen));
        // findItem walks child items, which reaches the inner image named poster inside each tile.
        auto *dead = findItem(ui.find("deadPoster"), QStringLiteral("poster"));
        auto *real = findItem(ui.find("realPoster"), QStringLiteral("poster"));
        QTRY_COMPARE_WITH_TIMEOUT(dead->property("status").toInt(), 3 /* Image.Error */, 15000);
        QTRY_COMPARE(real->property("status").toInt(), 1 /* Image.Ready */);
        // The badge shows on the tile that was given badgeText and stays hidden on one without it.
        QVERIFY(findItem(ui.find("noPoster"), QStringLiteral("posterBadge"))->isVisible());
        QVERIFY(!findItem(ui.find("realPoster"), QStringLiteral("posterBadge"))->isVisible());
        ui.find("noPoster")->forceActiveFocus();
        ui.screenshot(QStringLiteral("poster_tiles"));
    }
};

QTEST_MAIN(TestSearchBox)
#include "test_search_box.moc"
