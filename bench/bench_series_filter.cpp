// The series browser over a catalogue of 35,000 series in 300 categories, with its grid in a window:
// each interaction on "Todos" (a typed character, a backspace, clearing the box, a category change, a
// sort change) timed with what the grid does about it, as the maximum and the median share of a 60 Hz
// frame. Budget: every interaction within one 60 Hz frame (16.7 ms), the maximum. Printed, never
// asserted.
#include "screen_bench.h"
#include "support/fake_provider.h"
#include "support/fake_window_port.h"
#include "support/temp_store.h"

#include "api/xtream_service.h"
#include "data/desktop_audio.h"
#include "data/following_service.h"
#include "data/parental_service.h"
#include "data/player_prefs.h"
#include "data/watch_history_service.h"
#include "live_tv_controller.h"
#include "pin_dialog_host.h"
#include "platform/clock.h"
#include "platform/host_channels.h"
#include "platform/keep_awake.h"
#include "player_context.h"
#include "screen_navigator.h"
#include "series_screen.h"
#include "storage/secure_storage_helper.h"
#include "storage/storage_service.h"
#include "window/app_window.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_SeriesPlugin)

using namespace ScreenBench;

namespace {
// The series are spread over the categories by index modulo kCategories, so each of the 300
// categories gets 116 or 117 of the 35,000 series. Every interaction kind is repeated kRounds
// times, which gives the maximum and the median enough samples.
constexpr int kSeries = 35000;
constexpr int kCategories = 300;
constexpr int kRounds = 7;

// Series names are built from these twenty words. The first word changes with every series and the
// second every 20 series, so a pair of words repeats only after 400 series. kWords[1] is the
// "noite" that main types.
const char *const kWords[] = {"amor", "noite", "guerra", "cidade", "Mar", "sombra", "Último", "rio", "fogo", "Luz",
                              "tempo", "casa", "estrada", "Sol", "verão", "lobo", "céu", "ponte", "Rei", "jogo"};

// Starts from the fixture and replaces only its series categories and its series. Series i gets id
// i+1 and category i % 300 + 1; for example, i = 301 falls in category 2. Its cover is empty.
FakeCatalogue bigCatalogue()
{
    FakeCatalogue c = FakeCatalogue::fixture();
    QJsonArray categories;
    for (int i = 0; i < kCategories; ++i)
        categories.append(FakeCatalogue::category(QString::number(i + 1), QStringLiteral("Categoria %1").arg(i + 1)));
    c.seriesCategories = categories;
    QJsonArray series;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < kSeries; ++i) {
        // The first arg fills %1 and %2, and the second fills %3. For example, i = 21 gives
        // kWords[1] and kWords[1], which makes "noite noite 21".
        const QString name = QStringLiteral("%1 %2 %3")
                                 .arg(QString::fromUtf8(kWords[i % 20]), QString::fromUtf8(kWords[(i / 20) % 20]))
                                 .arg(i);
        series.append(QJsonObject{{QStringLiteral("series_id"), i + 1},
                                  {QStringLiteral("name"), name},
                                  {QStringLiteral("cover"), QString()},
                                  {QStringLiteral("last_modified"), QString::number(now - i * 60)},
                                  {QStringLiteral("category_id"), QString::number(i % kCategories + 1)}});
    }
    c.series = series;
    return c;
}
} // namespace

int main(int argc, char **argv)
{
    // Runs headless unless the environment already names a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    FakeProvider provider(bigCatalogue());
    if (!provider.start())
        return 1;
    TempStore store;
    StorageService settings(*store.storage);
    SecureStorageHelper helper(*store.storage);
    // Stores the provider's line in settings before any service is built from those settings.
    provider.storeLine(settings);
    SystemClock clock;
    XtreamService xtream(settings, clock);
    WatchHistoryService history(helper, clock, [](const QString &) {});
    FollowingService following(helper, clock);
    ParentalService parental(settings, helper, QStringLiteral("8517"));
    PinDialogHost pin(parental);
    LiveTvController live;
    DesktopAudio audio(settings);
    FakeWindowPort port;
    AppWindow window(port, settings, audio);
    DecoderPrefs decoder(helper);
    VodPlayerPrefs vodPrefs(helper);
    LivePlayerPrefs livePrefs(helper, decoder);
    CompatibilityModePrefs compat(helper);
    FakeKeepAwake keepAwake;
    PlayerContext player{audio, decoder, vodPrefs, livePrefs, compat, keepAwake};
    HostChannels channels;
    ScreenNavigator navigator;

    SeriesScreen screen(SeriesServices{xtream, following, history, parental, pin, live, window, player, channels,
                                       navigator, clock});
    SeriesBrowser &browser = *screen.browser();
    QElapsedTimer load;
    load.start();
    // Pumps events in slices of 50 ms for up to 120 s while the catalogue loads. If it is still
    // loading after that, the program exits with 2.
    while (browser.loading() && load.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (browser.loading())
        return 2;
    std::printf("catalogue: %d series in %d categories, loaded after %lld ms\n", int(browser.allSeries().size()),
                int(browser.categoryList().size()), load.elapsed());

    // The screen in a window, as the user has it.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Puts the screen's QML view in a 1000-pixel-high window with its "model" property set to the
    // screen. The result is null if the window could not be made.
    std::unique_ptr<QObject> windowObject = ScreenBench::showInWindow(engine, "qrc:/Velkaran/Features/Series/SeriesScreen.qml", "model", &screen, 1000);
    if (!windowObject)
        return 1;
    auto *view = qobject_cast<QQuickWindow *>(windowObject.get());
    // Takes the first grid view found depth-first under the window's content item.
    QQuickItem *grid = ScreenBench::findItem(view->contentItem(), [](QQuickItem *item) { return item->inherits("QQuickGridView"); });
    if (!grid) {
        std::printf("grid not found\n");
        return 1;
    }
    // Each timed interaction includes a forced layout of this grid. Figures are kept per sample
    // vector, so every vector below must stay alive, and stay at the same address, until it is
    // reported.
    ScreenBench::GridTiming timing(grid);
    const auto timed = [&](std::vector<double> &into, const std::function<void()> &interaction) {
        timing.timed(into, interaction);
    };
    const auto report = [&](const char *label, const std::vector<double> &ms) { timing.report(label, ms); };
    const QList<SeriesCategory> categories = browser.categoryList();
    const QString word = QStringLiteral("noite");
    // Each round times typing the five prefixes "n" through "noite", then the backspaces back to
    // "n" (four prefixes). It then sets the full word again without timing it, and times clearing
    // the box. Over seven rounds this gives 35, 28 and 7 samples.
    const auto interactions = [&](const char *where) {
        std::vector<double> typed, erased, cleared, categoryChanges, sorts;
        for (int r = 0; r < kRounds; ++r) {
            for (int i = 1; i <= word.size(); ++i)
                timed(typed, [&] { browser._searchSeries(word.left(i)); });
            for (int i = word.size() - 1; i >= 1; --i)
                timed(erased, [&] { browser._searchSeries(word.left(i)); });
            browser._searchSeries(word);
            timed(cleared, [&] { browser._searchSeries(QString()); });
        }
        // The sort key is restored after the 14 sort changes, so the category changes run under
        // the sort the caller chose.
        const QString back = browser.sortKey();
        for (int r = 0; r < kRounds; ++r)
            for (const QString &key : {QStringLiteral("name"), QStringLiteral("recent")})
                timed(sorts, [&] { browser.setSort(key); });
        browser.setSort(back);
        for (int r = 0; r < kRounds; ++r) {
            // With 300 categories, rounds 0 to 6 pick indices 0, 37, 74, 111, 148, 185 and 222.
            // Each pick is followed by a return to all categories (nullopt). waitFor runs the
            // selection's coroutine to its end, so its asynchronous work is inside the timing.
            const SeriesCategory c = categories.at(r * 37 % categories.size());
            timed(categoryChanges, [&] { QCoro::waitFor(browser._selectCategory(c)); });
            timed(categoryChanges, [&] { QCoro::waitFor(browser._selectCategory(std::nullopt)); });
        }
        std::printf("%s\n", where);
        report("  typed character on \"Todos\"", typed);
        report("  backspace on \"Todos\"", erased);
        report("  clearing the box on \"Todos\"", cleared);
        report("  category change (to and from \"Todos\")", categoryChanges);
        report("  sort change on \"Todos\"", sorts);
    };
    // Runs the whole set of interactions once under each sort.
    browser.setSort(QStringLiteral("recent"));
    interactions("35,000 series, sort \"recent\"");
    browser.setSort(QStringLiteral("name"));
    interactions("35,000 series, sort \"name\"");
    return 0;
}
