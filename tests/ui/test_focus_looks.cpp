/*
 * Checks from screenshots that each focusable kit control looks clearly different when focused.
 * For each control it grabs the area around it in up to four states, selected or not and focused
 * or not, by toggling the window's sel property and moving the focus between the control and the
 * "away" card. grabAround waits for the picture to stop changing before returning it, and
 * differing counts pixels whose colour moves by more than a fixed amount; the slot then demands a
 * minimum share of such pixels between each pair of states.
 */
#include "ui_harness.h"

#include <QFileInfo>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_SeriesPlugin)

namespace {

// Each kit control twice: one to look at, one that takes the focus away from it. `sel` selects the
// first of each pair; the season tabs select by index.
const QByteArray kControls = R"(
import QtQuick
import Velkaran.Ui
import Velkaran.Features.Series
Window {
    width: 900; height: 560; color: "#0A0A0A"
    property bool sel: false
    SeasonTabs {
        objectName: "tabs"; x: 40; y: 30; width: 400
        labels: ["Temporada 1", "Temporada 2"]
        selected: sel ? 0 : 1
    }
    Column {
        x: 40; y: 110; spacing: 16
        TvCard {
            objectName: "listRow"; width: 320; height: 56; borderRadius: 8; isSelected: sel
            Text { x: 16; anchors.verticalCenter: parent.verticalCenter; text: "Notícias"; color: "white"; font.pixelSize: 18 }
        }
        TvCard {
            objectName: "sheetRow"; width: 320; height: 52; borderRadius: 10; isSelected: sel
            Text { x: 14; anchors.verticalCenter: parent.verticalCenter; text: "Português"; color: sel ? Theme.primary : "white"; font.pixelSize: 17 }
        }
        TvCard {
            objectName: "switchRow"; width: 320; height: 52; borderRadius: 10; keyContext: KeyMap.Control
            isSelected: sel
            Text { x: 14; anchors.verticalCenter: parent.verticalCenter; text: "Legendas"; color: "white"; font.pixelSize: 17 }
            Rectangle {
                anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                width: 44; height: 24; radius: 12
                color: sel ? Theme.alpha(Theme.green, 0.6) : Theme.neutralButton
                Rectangle { width: 18; height: 18; radius: 9; y: 3; x: sel ? parent.width - width - 3 : 3; color: sel ? Theme.green : Theme.dimText }
            }
        }
        RaisedButton { objectName: "dialogButton"; width: 200; text: "Cancelar" }
        TvCard { objectName: "away"; width: 320; height: 40 }
    }
    Row {
        x: 480; y: 110; spacing: 28
        PosterTile { objectName: "tile"; width: 140; height: 240; title: "Filme"; isSelected: sel }
        IconButton { objectName: "iconButton"; icon: "play_arrow"; size: 56; isSelected: sel }
        IconButton { objectName: "accentButton"; icon: "pause"; size: 56; fill: Theme.primary; isSelected: sel }
    }
})";

QImage grabAround(UiHarness &ui, QQuickItem *item)
{
    // The ring stands off the control and a tile grows on focus: the picture takes a margin around it.
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // Each side grows by 8% of the size plus 10 px: a 140x240 tile gains about 21 px left and
    // right and 29 px top and bottom; toAlignedRect then rounds outward to whole pixels.
    const QRect area = r.adjusted(-r.width() * 0.08 - 10, -r.height() * 0.08 - 10, r.width() * 0.08 + 10,
                                  r.height() * 0.08 + 10).toAlignedRect();
    // Wait for the focus animations to come to rest: two grabs in a row alike.
    QImage last;
    QImage now = ui.window()->grabWindow().copy(area);
    // At most 50 grabs 40 ms apart, about 2 s; if the picture is still changing after that, the
    // last grab is returned anyway.
    for (int i = 0; i < 50 && now != last; ++i) {
        QTest::qWait(40);
        last = now;
        now = ui.window()->grabWindow().copy(area);
    }
    return now;
}

// Pixels that differ clearly between two pictures of the same area.
int differing(const QImage &a, const QImage &b)
{
    // Pictures of different sizes count as wholly different.
    if (a.size() != b.size())
        return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // The summed change over red, green and blue must pass 60, with alpha ignored: a shift
            // of 30 in each channel counts (90), one of 20 each does not (60).
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 60)
                ++n;
        }
    }
    return n;
}

} // namespace

class TestFocusLooks : public QObject
{
    Q_OBJECT

private slots:
    // Focused must look unlike not focused, with and without "selected", and unlike selected alone.
    void focusedDiffers_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("hasSelected");
        QTest::newRow("tab chip") << QStringLiteral("season_tab_0") << true;
        QTest::newRow("list row") << QStringLiteral("listRow") << true;
        QTest::newRow("tile") << QStringLiteral("tile") << true;
        QTest::newRow("icon button") << QStringLiteral("iconButton") << true;
        QTest::newRow("icon button on accent fill") << QStringLiteral("accentButton") << true;
        QTest::newRow("switch row") << QStringLiteral("switchRow") << true;
        QTest::newRow("sheet row") << QStringLiteral("sheetRow") << true;
        // The dialog button has no selected state, so only its normal pair is compared.
        QTest::newRow("dialog button") << QStringLiteral("dialogButton") << false;
    }
    void focusedDiffers()
    {
        QFETCH(QString, control);
        QFETCH(bool, hasSelected);
        UiHarness ui;
        QVERIFY(ui.load(kControls));
        QQuickItem *item = findItem(ui.window()->contentItem(), control);
        QQuickItem *away = ui.find(QStringLiteral("away"));
        QVERIFY(item && away);
        // A minimum share of the area, so a one-pixel edge never passes for a focus look.
        const auto clearly = [](const QImage &a, const QImage &b) {
            // A 200x100 area needs more than 400 differing pixels; any area under 3000 pixels
            // needs more than 60.
            return differing(a, b) > std::max(60, a.width() * a.height() / 50);
        };
        const QString slug = QString(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));

        QImage looks[2][2]; // [selected][focused]
        // Runs selected 0 and 1, or only 0 when the control has no selected state.
        for (int selected = 0; selected <= (hasSelected ? 1 : 0); ++selected) {
            // sel on the root flips every control at once; the season tabs select chip 0 only when
            // sel is true.
            ui.root->setProperty("sel", bool(selected));
            for (int focused = 0; focused <= 1; ++focused) {
                (focused ? item : away)->forceActiveFocus();
                QTRY_COMPARE(item->hasActiveFocus(), bool(focused));
                looks[selected][focused] = grabAround(ui, item);
                // ui.screenshot is used for its file path: each grab is saved beside it as
                // focus_look_<slug>_normal or _selected, with _focused added when focused.
                looks[selected][focused].save(QFileInfo(ui.screenshot(QStringLiteral("focus_look_") + slug))
                                                  .absolutePath()
                                              + QStringLiteral("/focus_look_%1_%2%3.png")
                                                    .arg(slug, selected ? QStringLiteral("selected") : QStringLiteral("normal"),
                                                         focused ? QStringLiteral("_focused") : QString()));
            }
            // Within each selected state, focused must differ clearly from unfocused.
            QVERIFY2(clearly(looks[selected][0], looks[selected][1]),
                     selected ? "focused + selected looks like selected" : "focused looks like normal");
        }
        if (hasSelected) {
            QVERIFY2(clearly(looks[1][0], looks[0][0]), "selected looks like normal");
            // Focused but not selected is compared with selected but not focused, so focus is not
            // shown by the same look as selection.
            QVERIFY2(clearly(looks[0][1], looks[1][0]), "focused looks like selected");
        }
    }
};

QTEST_MAIN(TestFocusLooks)
#include "test_focus_looks.moc"
