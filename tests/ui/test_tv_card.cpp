/*
 * Checks the TV card's key and mouse activation rules, its focus ring and enlargement, the button
 * wrapper's focus-inside tracking, and channel logo rendering, in QML windows loaded through the
 * UI harness. Keys go through a local helper that dispatches raw press and release events. That
 * lets a test hold a key, mark auto-repeats, or move focus between a press and its release. Taps
 * and long presses are counted in root properties that the cards' handlers increment.
 */
#include "tv_card_base.h"
#include "ui_harness.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)

namespace {

// The three cards differ in what they handle. both has tap and long press, plus an onKeyEvent that
// consumes Return only when consumeEnter is set. tapOnly has no long press and is also selected.
// row has neither and serves as a focus target. The logos cover an empty URL, a missing resource,
// favourite and selected states, and a real asset.
const QByteArray kCards = R"(
import QtQuick
import Velkaran.Ui
Window {
    width: 820; height: 360; color: "#0A0A0A"
    property int taps: 0
    property int longs: 0
    property bool consumeEnter: false
    Row {
        x: 40; y: 60; spacing: 40
        TvCard {
            objectName: "both"; width: 160; height: 220; enlargeOnFocus: true; borderRadius: 12
            focusColor: Theme.primary
            onTap: taps++
            onLongPress: longs++
            onKeyEvent: (event) => { event.accepted = consumeEnter && event.key === Qt.Key_Return }
            Rectangle { anchors.fill: parent; radius: 12; color: "#2A2A3A" }
        }
        TvCard {
            objectName: "tapOnly"; width: 160; height: 220; enlargeOnFocus: true; isSelected: true; borderRadius: 12
            onTap: taps++
            Rectangle { anchors.fill: parent; radius: 12; color: "#2A2A3A" }
        }
        TvCard {
            objectName: "row"; width: 300; height: 56; borderRadius: 8; focusColor: Theme.primary
            Text { anchors.centerIn: parent; text: "Notícias"; color: "white"; font.pixelSize: 18 }
        }
    }
    ChannelLogo { x: 40; y: 300; size: 48; url: "" }
    ChannelLogo { x: 100; y: 300; size: 48; url: "qrc:/nonexistent/logo.png"; isFavorite: true }
    ChannelLogo { x: 160; y: 300; size: 48; url: ""; isFavorite: true; isSelected: true }
    ChannelLogo { objectName: "realLogo"; x: 220; y: 300; size: 48; url: Theme.assetRoot + "icon_velkaran.png" }
})";

// Two buttons inside one wrapper and one outside, so focus can move into the second button and
// then out of the wrapper.
const QByteArray kWrapped = R"(
import QtQuick
import Velkaran.Ui
Window {
    width: 500; height: 200; color: "#0A0A0A"
    FocusableButtonWrapper {
        objectName: "wrapper"; x: 20; y: 20
        Row {
            spacing: 10
            RaisedButton { objectName: "first"; text: "Ver" }
            RaisedButton { objectName: "second"; text: "Trailer" }
        }
    }
    RaisedButton { objectName: "outside"; x: 20; y: 120; text: "Fora" }
})";

// Sends one raw key event synchronously to the window, unlike QTest::keyClick, which pairs press
// and release. This is what lets a test hold a key, set autoRepeat, or deliver a lone release.
void send(QWindow *w, QEvent::Type type, Qt::Key key, bool autoRepeat = false)
{
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(w, &event);
}

} // namespace

class TestTvCard : public QObject
{
    Q_OBJECT

private slots:
    void keys_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("consumeEnter");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<int>("taps");
        QTest::addColumn<int>("longs");
        // Activation happens on release: a plain press and release is one tap. Held 700 ms, a card
        // with a long press gives a long press and no tap, while tapOnly still taps. Space does
        // nothing, and a consumed Return gives neither.
        QTest::newRow("quick Enter taps on release") << "both" << false << Qt::Key_Return << 0 << 1 << 0;
        QTest::newRow("numeric Enter") << "both" << false << Qt::Key_Enter << 0 << 1 << 0;
        QTest::newRow("Select") << "both" << false << Qt::Key_Select << 0 << 1 << 0;
        QTest::newRow("held 700 ms: long press, no tap") << "both" << false << Qt::Key_Return << 700 << 0 << 1;
        QTest::newRow("held without long press: tap") << "tapOnly" << false << Qt::Key_Return << 700 << 1 << 0;
        QTest::newRow("onKeyEvent consumes Enter") << "both" << true << Qt::Key_Return << 0 << 0 << 0;
        QTest::newRow("Space is not the tile's key") << "both" << false << Qt::Key_Space << 0 << 0 << 0;
    }

    void keys()
    {
        QFETCH(QString, card);
        QFETCH(bool, consumeEnter);
        QFETCH(Qt::Key, key);
        QFETCH(int, holdMs);
        QFETCH(int, taps);
        QFETCH(int, longs);
        UiHarness ui;
        // consumeEnter is passed as an initial property, so onKeyEvent sees it from the first key.
        QVERIFY(ui.load(kCards, {{QStringLiteral("consumeEnter"), consumeEnter}}));
        ui.find(card)->forceActiveFocus();
        send(ui.window(), QEvent::KeyPress, key);
        if (holdMs > 0)
            QTest::qWait(holdMs);
        QCOMPARE(ui.root->property("taps").toInt(), 0); // never on key down
        send(ui.window(), QEvent::KeyRelease, key);
        QCOMPARE(ui.root->property("taps").toInt(), taps);
        QCOMPARE(ui.root->property("longs").toInt(), longs);
    }

    // Auto-repeats are left alone, and a release whose press the tile never saw is not a tap (the
    // Enter that opened a screen must not activate the first tile on it).
    void repeatsAndStrayReleases()
    {
        UiHarness ui;
        QVERIFY(ui.load(kCards));
        ui.find(QStringLiteral("tapOnly"))->forceActiveFocus();
        send(ui.window(), QEvent::KeyRelease, Qt::Key_Return);
        QCOMPARE(ui.root->property("taps").toInt(), 0);

        send(ui.window(), QEvent::KeyPress, Qt::Key_Return);
        // Three auto-repeat release and press pairs fall between the real press and release. None
        // counts, and only the final non-repeat release taps once.
        for (int i = 0; i < 3; ++i) {
            send(ui.window(), QEvent::KeyRelease, Qt::Key_Return, true);
            send(ui.window(), QEvent::KeyPress, Qt::Key_Return, true);
        }
        QCOMPARE(ui.root->property("taps").toInt(), 0);
        send(ui.window(), QEvent::KeyRelease, Qt::Key_Return);
        QCOMPARE(ui.root->property("taps").toInt(), 1);

        // The press opened something that took the focus and the release went there; the focus
        // comes back, and a stray release (the one that answered a dialog) arrives: no tap.
        send(ui.window(), QEvent::KeyPress, Qt::Key_Return);
        ui.find(QStringLiteral("row"))->forceActiveFocus();
        send(ui.window(), QEvent::KeyRelease, Qt::Key_Return);
        ui.find(QStringLiteral("tapOnly"))->forceActiveFocus();
        send(ui.window(), QEvent::KeyRelease, Qt::Key_Return);
        // The tile did see this press, so moving focus away must drop it; otherwise the later
        // release would count as a second tap.
        QCOMPARE(ui.root->property("taps").toInt(), 1);
    }

    // The mouse held on a tile: a long press where there is one, otherwise still a click.
    void heldClick()
    {
        UiHarness ui;
        QVERIFY(ui.load(kCards));
        // Each card is held 1.1 s at its centre. both turns that into a long press and tapOnly
        // into a tap, giving one of each.
        for (const char *name : {"both", "tapOnly"}) {
            auto *card = ui.find(QString::fromLatin1(name));
            const QPoint centre = card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint();
            QTest::mousePress(ui.window(), Qt::LeftButton, Qt::NoModifier, centre);
            QTest::qWait(1100);
            QTest::mouseRelease(ui.window(), Qt::LeftButton, Qt::NoModifier, centre);
        }
        QCOMPARE(ui.root->property("longs").toInt(), 1);
        QCOMPARE(ui.root->property("taps").toInt(), 1);
    }

    // The ring lights for focus anywhere inside the wrapped control, not only on its first item.
    void wrapperSeesFocusInside()
    {
        UiHarness ui;
        QVERIFY(ui.load(kWrapped));
        auto *wrapper = ui.find(QStringLiteral("wrapper"));
        ui.find(QStringLiteral("second"))->forceActiveFocus();
        QTRY_VERIFY(wrapper->property("focusInside").toBool());
        ui.find(QStringLiteral("outside"))->forceActiveFocus();
        QTRY_VERIFY(!wrapper->property("focusInside").toBool());
    }

    void looks()
    {
        UiHarness ui;
        QVERIFY(ui.load(kCards));
        auto *poster = ui.find(QStringLiteral("both"));
        poster->forceActiveFocus();
        // A focused card with enlargeOnFocus grows to 1.1; row has no enlargeOnFocus.
        QTRY_COMPARE(poster->scale(), 1.1);
        const auto ring = [&](const char *name) {
            return ui.find(QString::fromLatin1(name))->findChild<QQuickItem *>(QStringLiteral("focusRing"))->opacity();
        };
        QTRY_COMPARE(ring("both"), 1.0);
        // tapOnly's ring stays off even though isSelected is true, so selection alone does not
        // light the ring.
        QCOMPARE(ring("tapOnly"), 0.0);
        QCOMPARE(ring("row"), 0.0);
        // Waits until the logo with a real asset has child items before taking the screenshot.
        QTRY_VERIFY(ui.find(QStringLiteral("realLogo"))->childItems().size() > 0);
        ui.screenshot(QStringLiteral("tv_card_poster_focused"));
        ui.find(QStringLiteral("row"))->forceActiveFocus();
        // Moving focus to row shrinks the poster back to 1.0 and moves the lit ring from both to
        // row.
        QTRY_COMPARE(poster->scale(), 1.0);
        QTRY_COMPARE(ring("row"), 1.0);
        QTRY_COMPARE(ring("both"), 0.0);
        ui.screenshot(QStringLiteral("tv_card_row_focused"));
    }
};

QTEST_MAIN(TestTvCard)
#include "test_tv_card.moc"
