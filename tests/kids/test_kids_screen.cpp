// The kids home in the home shell's window with kid mode on: the rows drawn from a demo catalogue,
// moving through them with the arrow keys, and where OK leads.
#include "kids_fixture.h"
#include "home/home_fixture.h"
#include "ui/ui_harness.h"

#include <QQuickWindow>
#include <QPointer>
#include <QSGRendererInterface>
#include <QtQml/qqmlextensionplugin.h>

// Registers the statically linked QML modules so the import lines in kHarness and kPage resolve.
Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_HomePlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_KidsPlugin)

namespace {
// A 1280x720 window with the shell's HomeScreen holding focus; DirectionalFocusNavigator falls
// back to the home, so arrow keys move focus between the named tiles that the test checks through
// focusedName().
const QByteArray kHarness = R"QML(
import QtQuick
import QtQuick.Window
import Velkaran.Ui
import Velkaran.Features.Home

Window {
    required property var shell
    width: 1280
    height: 720
    color: "#0A0A0A"
    HomeScreen { id: home; anchors.fill: parent; model: shell; focus: true }
    DirectionalFocusNavigator { fallbackScope: home }
}
)QML";

// A window of its own showing only the SeriesPlaceholder, used to render the page that OK on a
// series tile hands over.
const QByteArray kPage = R"QML(
import QtQuick
import QtQuick.Window
import Velkaran.Features.Kids

Window {
    required property var page
    width: 1280
    height: 720
    color: "#0A0A0A"
    SeriesPlaceholder { anchors.fill: parent; model: page }
}
)QML";

// Sends both press and release so a handler reacting to either event sees one whole keystroke.
void press(QWindow *w, Qt::Key key)
{
    QTest::keyPress(w, key);
    QTest::keyRelease(w, key);
}

// The home shell over real services, the kids home under its start section, and the demo catalogue.
struct ShellFixture : HomeParts
{
    FakeProvider provider;
    XtreamService xtream{settings, clock};
    WatchHistoryService history{helper, clock, [](const QString &) {}};
    // Receives the screen model the kids home hands over for a series tile; null until then.
    std::unique_ptr<ScreenModel> page;
    // One line per opener call: "movie <id>", "play <id>" or "live tv".
    QStringList opened;

    ShellFixture() { build(QStringLiteral("http://127.0.0.1:9"), 600000); }

    // Fails if the provider cannot start; otherwise serves the demo catalogue built on the
    // provider's own base URL, so its poster addresses point back at it, and stores its line so
    // xtream talks to it.
    bool start()
    {
        if (!provider.start())
            return false;
        provider.setCatalogue(FakeCatalogue::demo(provider.baseUrl(), 60, 40, 10));
        provider.storeLine(settings);
        return true;
    }

    void registerKids()
    {
        // The four opener callbacks only record into opened or keep the page, so the test sees
        // where OK leads without any player running.
        registerKidsHomeSection(
            *shell, KidsServices{xtream, parental, history, clock},
            KidsOpener{[this](const VodStream &m, const QString &) { opened << QStringLiteral("movie %1").arg(m.stream_id); },
                       [this](const WatchHistoryItem &i) { opened << QStringLiteral("play ") + i.id; },
                       [this] { opened << QStringLiteral("live tv"); },
                       [this](std::unique_ptr<ScreenModel> p) { page = std::move(p); }});
    }

    // Null whenever the shell's section screen is not a KidsHomeScreen.
    KidsHomeScreen *kids() const { return qobject_cast<KidsHomeScreen *>(shell->sectionScreen()); }
};
} // namespace

class TestKidsScreen : public QObject
{
    Q_OBJECT

private slots:
    // Must be set before any QQuickWindow is created.
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }

    void rowsInTheShellWithKeys()
    {
        ShellFixture f;
        QVERIFY(f.start());
        const XtreamCredentials line = f.xtream.credentials();
        // The demo's movie 50004 is in "Animação"; 50000 in "Ação" is not for children.
        f.history.saveProgress(QStringLiteral("50000"), QStringLiteral("O Último Lisboa"), {}, {}, 600, 6000,
                               WatchItemType::movie, StreamAddress::movie(line, 50000, QStringLiteral("mp4")));
        // Each later save gets a later time, so in the continue row the episode saved last comes
        // first and 50004 second, while 50000 is dropped as not being from a children's category.
        f.clock.advanceMs(1000);
        f.history.saveProgress(QStringLiteral("50004"), QStringLiteral("O Segredo de Lisboa"), {},
                               f.provider.baseUrl() + QStringLiteral("/images/poster/50004.svg"), 2400, 6000,
                               WatchItemType::movie, StreamAddress::movie(line, 50004, QStringLiteral("mp4")));
        f.clock.advanceMs(1000);
        f.history.saveProgress(QStringLiteral("70003_1_2"), QStringLiteral("Panda e os Amigos"), QStringLiteral("T1 E2"),
                               {}, 300, 1200, WatchItemType::episode, QString());
        f.parental.setKidModeEnabled(true);
        f.registerKids();
        QVERIFY(f.kids());

        UiHarness ui;
        QVERIFY(ui.load(kHarness, {{QStringLiteral("shell"), QVariant::fromValue<QObject *>(f.shell.get())}}));
        QQuickWindow *w = ui.window();
        // Row titles are only compared once loading has ended; the harness window is already up at
        // this point.
        QTRY_VERIFY_WITH_TIMEOUT(!f.kids()->loading(), 20000);
        QStringList titles;
        for (KidsRow *row : f.kids()->rows())
            titles << row->title();
        QCOMPARE(titles, (QStringList{"Continuar a Ver", "Canais Infantis", "Filmes para ti", "Séries para ti"}));
        QTRY_VERIFY(findItem(w->contentItem(), QStringLiteral("kids_movies_0")));
        // Keys are sent only once the movie tile exists and the focus sits on the first tab of the
        // bar.
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("tab_0"));
        ui.screenshot(QStringLiteral("kids_home"));

        // Down from the bar into the first row, Right along it, Down to the channels.
        press(w, Qt::Key_Down);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("kids_continue_0"));
        press(w, Qt::Key_Right);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("kids_continue_1"));
        // The second continue tile is 50004 by the order traced above, so OK asks the opener to
        // play it.
        press(w, Qt::Key_Return);
        QTRY_COMPARE(f.opened, QStringList{"play 50004"});
        press(w, Qt::Key_Down);
        QTRY_VERIFY(ui.focusedName().startsWith(QStringLiteral("kids_channels_")));

        // Down twice more: the series row, scrolled into view.
        press(w, Qt::Key_Down);
        QTRY_VERIFY(ui.focusedName().startsWith(QStringLiteral("kids_movies_")));
        press(w, Qt::Key_Return);
        QTRY_COMPARE(f.opened.size(), 2);
        QVERIFY(f.opened.last().startsWith(QStringLiteral("movie ")));
        press(w, Qt::Key_Down);
        QTRY_VERIFY(ui.focusedName().startsWith(QStringLiteral("kids_series_")));
        auto *seriesTile = findItem(w->contentItem(), ui.focusedName());
        // The tile's bottom edge, mapped to the scene, must lie within the window height, which
        // proves the list scrolled to show it.
        QTRY_VERIFY(seriesTile->mapToScene(QPointF(0, seriesTile->height())).y() <= w->height());
        ui.screenshot(QStringLiteral("kids_home_series_row"));
        press(w, Qt::Key_Return);
        QTRY_VERIFY(f.page);
        auto *notice = qobject_cast<_SeriesPlaceholder *>(f.page.get());
        QVERIFY(notice);

        UiHarness pageUi;
        QVERIFY(pageUi.load(kPage, {{QStringLiteral("page"), QVariant::fromValue<QObject *>(notice)}}));
        QVERIFY(findItem(pageUi.window()->contentItem(), QStringLiteral("seriesPlaceholderNotice")));
        pageUi.screenshot(QStringLiteral("kids_series_notice"));
        // Destroying the page window lets the main window be activated again for the key presses
        // that follow.
        pageUi.root.reset();

        // Back up to the channels; OK on any of them asks for the Live TV screen (a page of its own: the
        // shell stays on the kids home below it).
        w->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(w));
        press(w, Qt::Key_Up);
        QTRY_VERIFY(ui.focusedName().startsWith(QStringLiteral("kids_movies_")));
        press(w, Qt::Key_Up);
        QTRY_VERIFY(ui.focusedName().startsWith(QStringLiteral("kids_channels_")));
        press(w, Qt::Key_Right);
        QTRY_COMPARE(ui.focusedName(), QStringLiteral("kids_channels_1"));
        press(w, Qt::Key_Return);
        QTRY_COMPARE(f.opened.last(), QStringLiteral("live tv"));
        // Opening Live TV leaves the shell's current section on Home.
        QCOMPARE(f.shell->currentSection(), int(HomeShellModel::Home));
    }
};

QTEST_MAIN(TestKidsScreen)
#include "test_kids_screen.moc"
