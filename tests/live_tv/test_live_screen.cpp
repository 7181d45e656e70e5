/*
 * Drives the live TV screen in a real QML window and checks it through both its models and its
 * items. Each slot builds a Fixture, loads the harness with the fixture's opened screen as the
 * required `screen` property, and then steers it. Steering is by key presses, mouse clicks or
 * direct calls on the browser, playback and full-screen models. Items are found by object name,
 * retried with QTRY until the asynchronous UI catches up, and screenshots are taken at each stage.
 * litShare samples grabbed pixels to tell a drawn picture from the dark background.
 */
#include "live_fixture.h"
#include "track_panel.h"
#include "ui/ui_harness.h"

#include <QCoro/QCoroTask>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_LiveTvPlugin)

using namespace LiveTest;

namespace {
// The window is 1280 x 648, and the video rectangle computed in the first test is derived from
// these two sizes, so changing them means changing that rectangle too.
const QByteArray kHarness = R"QML(
import QtQuick
import QtQuick.Window
import Velkaran.Features.LiveTv

Window {
    required property var screen
    width: 1280
    height: 648
    color: "#0A0A0A"
    LiveTvScreen { anchors.fill: parent; model: screen; focus: true }
}
)QML";

// Sends both the press and the release, with the same modifiers held, so items that act on either
// event see a complete keystroke.
void press(QWindow *w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyPress(w, key, mods);
    QTest::keyRelease(w, key, mods);
}

// The share of pixels in the rectangle that are not (nearly) black.
double litShare(const QImage &image, const QRect &r)
{
    int lit = 0, total = 0;
    // Samples every fourth pixel in each direction, and the strict `<` skips QRect's inclusive
    // bottom and right edges. For example, a 10 x 10 rectangle at the origin has bottom() 9, so y
    // and x take 0, 4 and 8, giving 9 samples.
    for (int y = r.top(); y < r.bottom(); y += 4) {
        for (int x = r.left(); x < r.right(); x += 4) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts as lit when its channel sum exceeds 60, so (20, 20, 21) with sum 61
            // is lit and (20, 20, 20) with sum 60 is not.
            lit += (c.red() + c.green() + c.blue()) > 60 ? 1 : 0;
            ++total;
        }
    }
    // A rectangle too small to yield a sample, such as one whose left equals its right, gives 0
    // instead of dividing by zero.
    return total ? double(lit) / total : 0;
}
} // namespace

class TestLiveScreen : public QObject
{
    Q_OBJECT

private slots:
    // The scene graph backend must be chosen before any QQuickWindow exists, so it is set once
    // before the slots run. The window grabs used for pixel checks come from this renderer.
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }

    void browsePlayFullscreenAndZapWithKeys()
    {
        Fixture f;
        QVERIFY(f.start());
        // Makes 201 and 102 favourites and enables parental control before the UI loads, so the
        // screen starts with that state; timings is reset to its value-initialised state.
        f.favorites.toggleFavorite(201);
        f.favorites.toggleFavorite(102);
        f.parental.setParentalEnabled(true);
        f.timings = {};
        UiHarness ui;
        // A required QML property has to be given at creation, so the screen object goes in the
        // initial properties.
        QVERIFY(ui.load(kHarness, {{QStringLiteral("screen"), QVariant::fromValue<QObject *>(&f.open())}}));
        auto &b = f.browser();
        auto &p = f.playback();
        auto &full = f.full();
        QQuickWindow *w = ui.window();
        auto *categories = findItem(w->contentItem(), QStringLiteral("categoryList"));
        QVERIFY(categories);
        // Focus is forced onto the category list so that the arrow keys below reach it and not
        // whatever LiveTvScreen focused first.
        categories->forceActiveFocus();
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("category_1")));
        ui.screenshot(QStringLiteral("live_categories"));

        press(w, Qt::Key_Down);
        press(w, Qt::Key_Return);
        QTRY_VERIFY(b.showingChannels());
        QCOMPARE(b.openCategory()->category_id, QStringLiteral("1"));
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("channel_101")));
        // Opening a category hands focus to its first channel row, which is why Return next plays
        // channel 101.
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("channel_101"))->hasActiveFocus());
        ui.screenshot(QStringLiteral("live_channels"));

        // OK plays; the picture comes up in the player area.
        press(w, Qt::Key_Return);
        QTRY_VERIFY(p.selectedChannel().has_value());
        QTRY_VERIFY_WITH_TIMEOUT(p.engine()->isPlaying(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!p.guide().isEmpty(), 10000);
        // Outlines the player area to the right of the left column, inset by margins. x is
        // int(332.8) + 10 = 342 and y is 60. The width is int(947.2) - 20 = 927 and the height is
        // int(453.6) - 80 = 373.
        const QRect videoRect(int(1280 * 0.26) + 10, 60, int(1280 * 0.74) - 20, int(648 * 0.7) - 80);
        // More than 30% lit samples means decoded video is on screen, not only the dark window
        // colour.
        QTRY_VERIFY_WITH_TIMEOUT(litShare(w->grabWindow(), videoRect) > 0.3, 15000);
        ui.screenshot(QStringLiteral("live_playing"));

        // OK again: full screen; Down zaps; Right opens the strip.
        press(w, Qt::Key_Return);
        QTRY_VERIFY(full.active());
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("fullscreenLayer"))->hasActiveFocus());
        ui.screenshot(QStringLiteral("live_fullscreen"));
        press(w, Qt::Key_Down);
        // Down in full screen zaps to the next channel of the open category, from 101 to 102.
        QTRY_COMPARE(p.selectedChannel()->stream_id, 102);
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("zapToast"))->isVisible());
        ui.screenshot(QStringLiteral("live_zap_toast"));
        press(w, Qt::Key_Right);
        // Right opens the strip synchronously, so no retry is needed. The second Right moves
        // within the strip before the screenshot, and Escape closes only the strip.
        QVERIFY(full.stripOpen());
        press(w, Qt::Key_Right);
        ui.screenshot(QStringLiteral("live_channel_strip"));
        press(w, Qt::Key_Escape);
        QVERIFY(!full.stripOpen());

        // L: the audio and subtitle panel over the channel; Back returns the keys to the full screen.
        press(w, Qt::Key_L);
        // L opens the track panel with focus on its first audio row, and the test stream offers
        // one audio and one subtitle row.
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("audioRow_0"));
        QTRY_COMPARE(full.tracks()->audioRows().size(), 1);
        QCOMPARE(full.tracks()->subtitleRows().size(), 1);
        ui.screenshot(QStringLiteral("live_tracks_panel"));
        press(w, Qt::Key_Escape);
        // Escape closes only the panel: focus returns to the full-screen layer and full screen
        // stays active.
        QTRY_VERIFY(!full.tracks()->isOpen());
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("fullscreenLayer"))->hasActiveFocus());
        QVERIFY(full.active());

        press(w, Qt::Key_Escape);
        QVERIFY(!full.active());
        // Leaving full screen focuses the row of the channel now playing (102), not the row that
        // started playback.
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("channel_102"))->hasActiveFocus());

        // Ctrl+F and a search.
        press(w, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("searchField"))->hasActiveFocus());
        ui.type(QStringLiteral("sport"));
        // Typing "sport" narrows the list to two channels, and five Backspaces erase all five
        // letters, which brings back category 1.
        QTRY_COMPARE(b.displayedCount(), 2);
        ui.screenshot(QStringLiteral("live_search"));
        for (int i = 0; i < 5; ++i)
            press(w, Qt::Key_Backspace);
        QTRY_COMPARE(b.openCategory()->category_id, QStringLiteral("1"));

        // The offline panel.
        emit p.engine()->engine()->errorStream(QStringLiteral("test"));
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("offlinePanel"))->isVisible());
        ui.screenshot(QStringLiteral("live_offline"));

        // In full screen, OK on the offline channel retries it.
        full._enterFullscreen();
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("fullscreenLayer"))->hasActiveFocus());
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("offlinePanel"))->isVisible());
        ui.screenshot(QStringLiteral("live_fullscreen_offline"));
        press(w, Qt::Key_Return);
        // OK on the offline channel retries it: the status leaves Offline at once, while the panel
        // hides only later.
        QVERIFY(p.status() != LivePlayback::Offline);
        QTRY_VERIFY(!findItem(w->contentItem(), QStringLiteral("offlinePanel"))->isVisible());
        press(w, Qt::Key_Escape);
        QTRY_VERIFY(!full.active());

        // Favourites in reorder mode.
        b.backToCategories();
        QTRY_VERIFY(!b.showingChannels());
        // Index 0 is the favourites category here, so the long press on its first row enters
        // reorder mode synchronously and shows the banner.
        b.categoryActivated(0);
        QTRY_VERIFY(b.showingChannels());
        b.channelLongPressed(0);
        QVERIFY(b.reorderMode());
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("reorderBanner"))->isVisible());
        ui.screenshot(QStringLiteral("live_reorder"));
    }

    // Leaving full screen brings the playing channel to the middle of a long list, whatever the rows
    // are made of (spacing, language headers).
    void leavingFullscreenCentresThePlayingRow_data()
    {
        QTest::addColumn<bool>("kids");
        // Runs once with plain rows in a server category and once with kid channels grouped under
        // language headers, since headers change the row offsets.
        QTest::newRow("server category") << false;
        QTest::newRow("kid channels under language headers") << true;
    }
    void leavingFullscreenCentresThePlayingRow()
    {
        QFETCH(bool, kids);
        FakeCatalogue c = browserCatalogue();
        for (int i = 0; i < 500; ++i) {
            // Names are zero-padded to three digits. For example, i = 7 gives "Canal 007", and
            // with kids set, i = 400 gives "BR: Kids 400" because the second half of the channels
            // is BR.
            const QString prefix = !kids ? QStringLiteral("Canal ") : i < 250 ? QStringLiteral("PT: Kids ") : QStringLiteral("BR: Kids ");
            c.liveStreams.append(channel(100000 + i, prefix + QString::number(i).rightJustified(3, QLatin1Char('0')),
                                         kids ? QStringLiteral("5") : QStringLiteral("2")));
        }
        Fixture f(c);
        QVERIFY(f.start());
        if (kids) {
            // Both languages are allowed, so all 500 kid channels appear under their PT and BR
            // headers in the kid category.
            f.parental.setAllowedKidLanguages({QStringLiteral("pt"), QStringLiteral("br")});
            f.parental.setKidModeEnabled(true);
        }
        UiHarness ui;
        QVERIFY(ui.load(kHarness, {{QStringLiteral("screen"), QVariant::fromValue<QObject *>(&f.open())}}));
        QQuickWindow *w = ui.window();
        f.openCategory(kids ? QStringLiteral("__kid_channels__") : QStringLiteral("2"));
        QTRY_VERIFY(f.browser().showingChannels());
        // Id 100400 is channel i = 400, deep in the list, so the assertion on the row guarantees a
        // long scroll before centring can be judged.
        const qint64 id = 100400;
        const int row = f.rowOf(id);
        QVERIFY(row > 300);
        // waitFor runs the event loop until the selection coroutine ends, so the channel is
        // playing before full screen is entered.
        QCoro::waitFor(f.section->_selectChannel(f.browser().displayedAt(row)));
        f.full()._enterFullscreen();
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("fullscreenLayer"))->hasActiveFocus());
        press(w, Qt::Key_Escape);
        QTRY_VERIFY(!f.full().active());

        auto *list = findItem(w->contentItem(), QStringLiteral("channelList"));
        const QString name = QStringLiteral("channel_%1").arg(id);
        QQuickItem *card = nullptr;
        // The card is looked up again on every retry because delegates can be recreated while the
        // list scrolls.
        QTRY_VERIFY((card = findItem(list, name)) && card->hasActiveFocus());
        auto offCentre = [&] {
            const QPointF centre = card->mapToItem(list, QPointF(card->width() / 2, card->height() / 2));
            return qAbs(centre.y() - list->height() / 2);
        };
        // Passes when the card's centre lies within half a card height of the list's middle, that
        // is, when the middle of the list falls on the card. The distance is printed on failure.
        QTRY_VERIFY2(offCentre() < card->height() / 2, qPrintable(QString::number(offCentre())));
        ui.screenshot(kids ? QStringLiteral("live_centred_kid_row") : QStringLiteral("live_centred_row"));
    }

    // The programme cards are built again only for a new guide: neither the controls hiding nor the
    // zap toast going touch them.
    void programmeCardsOutliveTheTimers()
    {
        Fixture f;
        QVERIFY(f.start());
        // Sets the fixture timings before the screen is created, so the screen uses these values
        // rather than the default ones.
        f.timings = {150, 150, 250, 500};
        UiHarness ui;
        QVERIFY(ui.load(kHarness, {{QStringLiteral("screen"), QVariant::fromValue<QObject *>(&f.open())}}));
        QQuickWindow *w = ui.window();
        f.openCategory(QStringLiteral("1"));
        QCoro::waitFor(f.section->_selectChannel(f.browser().displayedAt(0)));
        QTRY_VERIFY_WITH_TIMEOUT(!f.playback().guide().isEmpty(), 10000);
        auto *cards = findItem(w->contentItem(), QStringLiteral("epgCards"));
        QVERIFY(cards);
        // The cards are a QML item, so the string-based SIGNAL form is used. Every card built
        // after this point is counted.
        QSignalSpy built(cards, SIGNAL(itemAdded(int,QQuickItem*)));

        f.full()._enterFullscreen();
        QTRY_VERIFY(!f.full().controlsVisible());
        f.full()._showZapToast(QStringLiteral("RTP 1"));
        QTRY_VERIFY(!f.full().hasZapToast());
        // Entering full screen, the controls hiding and the toast going must add no card.
        QCOMPARE(built.size(), 0);

        press(w, Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(f.playback().isSelected(102) && !f.playback().guide().isEmpty(), 10000);
        // The zap brings a new guide for 102, and only that rebuilds the cards.
        QTRY_VERIFY(built.size() >= 3);
    }

    void kidChannelsAndLongNames()
    {
        FakeCatalogue c = browserCatalogue();
        // A 3000-character name forces truncation, and the next name mixes an emoji with
        // right-to-left text.
        c.liveStreams.append(channel(601, QStringLiteral("PT: Kids ") + QString(3000, QLatin1Char('x')), QStringLiteral("5")));
        c.liveStreams.append(channel(602, QStringLiteral("PT: Kids 🎈 قناة الأطفال"), QStringLiteral("5")));
        Fixture f(c);
        QVERIFY(f.start());
        f.parental.setAllowedKidLanguages({QStringLiteral("pt"), QStringLiteral("br")});
        f.parental.setKidModeEnabled(true);
        UiHarness ui;
        QVERIFY(ui.load(kHarness, {{QStringLiteral("screen"), QVariant::fromValue<QObject *>(&f.open())}}));
        auto &m = f.browser();
        // Index 1 is the kid category, where both new channels, being in category 5 with a PT
        // prefix, are listed.
        m.categoryActivated(1);
        QQuickItem *longRow = nullptr, *rtlRow = nullptr;
        QTRY_VERIFY((longRow = findItem(ui.window()->contentItem(), QStringLiteral("channel_601"))));
        QTRY_VERIFY((rtlRow = findItem(ui.window()->contentItem(), QStringLiteral("channel_602"))));
        // A very long name stays on one line inside its row, cut with an ellipsis; a name with an
        // emoji and right-to-left text is shown whole, in a row of the same height.
        auto *longName = findItem(longRow, QStringLiteral("channelName_601"));
        auto *rtlName = findItem(rtlRow, QStringLiteral("channelName_602"));
        QVERIFY(longName && rtlName);
        QVERIFY(longName->property("truncated").toBool());
        QCOMPARE(longName->property("lineCount").toInt(), 1);
        // Maps the name's right edge into row coordinates to check the text does not spill past
        // the row.
        QVERIFY(longName->mapToItem(longRow, QPointF(longName->width(), 0)).x() <= longRow->width());
        QVERIFY(!rtlName->property("truncated").toBool());
        QCOMPARE(rtlName->property("text").toString(), QStringLiteral("PT: Kids 🎈 قناة الأطفال"));
        QCOMPARE(longRow->height(), rtlRow->height());
        ui.screenshot(QStringLiteral("live_kid_channels"));
        m.backToCategories();
        QTRY_VERIFY(!m.showingChannels());
        m.categoryActivated(0);
        QTRY_VERIFY(m.showingChannels());
        // No favourite is set in this fixture, so category 0 shows the empty text.
        QTRY_VERIFY(findItem(ui.window()->contentItem(), QStringLiteral("emptyText"))->isVisible());
        ui.screenshot(QStringLiteral("live_empty_favourites"));
    }

    // The star answers the mouse: a click toggles the favourite and plays nothing.
    void clickingTheStarTogglesTheFavourite()
    {
        Fixture f;
        QVERIFY(f.start());
        UiHarness ui;
        QVERIFY(ui.load(kHarness, {{QStringLiteral("screen"), QVariant::fromValue<QObject *>(&f.open())}}));
        auto &m = f.browser();
        f.openCategory(QStringLiteral("1"));
        QQuickItem *star = nullptr;
        QTRY_VERIFY((star = findItem(ui.window()->contentItem(), QStringLiteral("star_102"))));
        // Lets the list finish laying out before the star's position is taken; the scene
        // coordinates then match the window coordinates mouseClick expects.
        QTest::qWait(100);
        const QPoint centre = star->mapToScene(QPointF(star->width() / 2, star->height() / 2)).toPoint();
        QTest::mouseClick(ui.window(), Qt::LeftButton, Qt::NoModifier, centre);
        QTRY_VERIFY(m.isFavorite(102));
        QTest::mouseClick(ui.window(), Qt::LeftButton, Qt::NoModifier, centre);
        QTRY_VERIFY(!m.isFavorite(102));
        QTest::qWait(200);
        // After a further wait, nothing has been selected, so the click on the star did not also
        // activate the row.
        QVERIFY(!f.playback().selectedChannel());
    }

    void bigCategoryBuildsOnlyTheRowsOnScreen()
    {
        FakeCatalogue c = browserCatalogue();
        for (int i = 0; i < 20000; ++i)
            c.liveStreams.append(channel(100000 + i, QStringLiteral("Canal %1").arg(i), QStringLiteral("2")));
        Fixture f(c);
        QVERIFY(f.start());
        UiHarness ui;
        QVERIFY(ui.load(kHarness, {{QStringLiteral("screen"), QVariant::fromValue<QObject *>(&f.open())}}));
        auto &m = f.browser();
        f.openCategory(QStringLiteral("2"));
        // The count is 20002 rather than 20000 because browserCatalogue already puts two channels
        // in category 2.
        QCOMPARE(m.displayedCount(), 20002);
        auto rows = [&] {
            QStringList names;
            // std::function makes the lambda recursive; the walk collects each item named
            // "channel_..." anywhere in the window tree.
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (item->objectName().startsWith(QLatin1String("channel_")))
                    names << item->objectName();
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(ui.window()->contentItem());
            return names;
        };
        QTRY_VERIFY(!rows().isEmpty());
        const QStringList top = rows();
        // Far fewer than 20002 built rows shows that delegates exist only for the visible part of
        // the list.
        QVERIFY2(top.size() < 40, qPrintable(QString::number(top.size())));
        // Scrolling far down shows other rows, and still only a screenful of them.
        auto *list = findItem(ui.window()->contentItem(), QStringLiteral("channelList"));
        // Jumps far down. The new rows must no longer include the first top row, and there must
        // still be fewer than 40 of them.
        list->setProperty("contentY", 500000);
        QTRY_VERIFY(!rows().isEmpty() && !rows().contains(top.first()));
        QVERIFY2(rows().size() < 40, qPrintable(QString::number(rows().size())));
        ui.screenshot(QStringLiteral("live_big_category"));
    }
};

QTEST_MAIN(TestLiveScreen)
#include "test_live_screen.moc"
