// The movies browser over a catalogue of 250,000 movies in 300 categories (the hidden size of big
// panels), with its grid in a window: each interaction on "Todos" (a typed character, a backspace,
// clearing the box, a category change, a sort change) timed with the grid's reset and the delegates it
// builds, as the maximum and the median share of a 60 Hz frame; then the grid on "Todos" scrolled row
// by row for 2,000 rows with posters from a provider on loopback, and the resident memory after it.
// Budget: every interaction within one 60 Hz frame (16.7 ms), the maximum. Printed, never asserted.
#include "screen_bench.h"
#include "support/fake_provider.h"
#include "support/temp_store.h"

#include "api/xtream_service.h"
#include "cached_image_loader.h"
#include "data/parental_service.h"
#include "movies_browser.h"
#include "movies_screen.h"
#include "pin_dialog_host.h"
#include "platform/clock.h"
#include "storage/secure_storage_helper.h"
#include "storage/storage_service.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <functional>
#include <map>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_MoviesPlugin)

using namespace ScreenBench;

namespace {
constexpr int kMovies = 250000;
constexpr int kCategories = 300;
constexpr int kRounds = 7;
constexpr int kScrollRows = 2000;

const char *const kWords[] = {"amor", "noite", "guerra", "cidade", "Mar", "sombra", "Último", "rio", "fogo", "Luz",
                              "tempo", "casa", "estrada", "Sol", "verão", "lobo", "céu", "ponte", "Rei", "jogo"};

QList<VodStream> bigCatalogue(const QString &posterBase)
{
    QList<VodStream> movies;
    movies.reserve(kMovies);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < kMovies; ++i) {
        VodStream m;
        m.stream_id = i + 1;
        m.added = now - i * 60;
        m.name = QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(kWords[i % 20]), QString::fromUtf8(kWords[(i / 20) % 20])).arg(i);
        m.category_id = QString::number(i % kCategories + 1);
        m.stream_icon = posterBase + QStringLiteral("/images/poster/%1.svg").arg(i % 5000 + 1);
        movies << m;
    }
    return movies;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    FakeProvider provider;
    if (!provider.start())
        return 1;
    TempStore store;
    StorageService settings{*store.storage};
    SecureStorageHelper helper{*store.storage};
    SystemClock clock;
    XtreamService xtream{settings, clock};
    ParentalService parental{settings, helper, QStringLiteral("8517")};
    PinDialogHost pin{parental};

    QList<VodCategory> categoriesList;
    for (int i = 0; i < kCategories; ++i)
        categoriesList << VodCategory{QString::number(i + 1), QStringLiteral("Categoria %1").arg(i + 1)};
    const QList<VodStream> catalogue = bigCatalogue(provider.baseUrl());

    // The screen in a window, as the user has it.
    QTemporaryDir cache;
    CachedImageLoaderFactory images(cache.path());
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setNetworkAccessManagerFactory(&images);
    const qint64 beforeKb = residentKb();
    MoviesScreen screen({xtream, parental, pin, clock}, {});
    screen.browser()->setCatalogue(categoriesList, catalogue, parental.loadConfig());
    std::unique_ptr<QObject> window = ScreenBench::showInWindow(engine, "qrc:/Velkaran/Features/Movies/MoviesScreen.qml", "model", &screen, 1000);
    if (!window)
        return 1;
    auto *view = qobject_cast<QQuickWindow *>(window.get());
    QQuickItem *grid = ScreenBench::findItem(view->contentItem(), QStringLiteral("movieGrid"));
    if (!grid) {
        std::printf("grid not found\n");
        return 1;
    }
    MoviesBrowser &browser = *screen.browser();
    ScreenBench::GridTiming timing(grid);
    const auto timed = [&](std::vector<double> &into, const std::function<void()> &interaction) {
        timing.timed(into, interaction);
    };
    const auto report = [&](const char *label, const std::vector<double> &ms) { timing.report(label, ms); };
    const QString word = QStringLiteral("noite");
    const auto interactions = [&](const char *where) {
        std::vector<double> typed, erased, cleared, categories, sorts;
        for (int r = 0; r < kRounds; ++r) {
            for (int i = 1; i <= word.size(); ++i)
                timed(typed, [&] { browser._searchMovies(word.left(i)); });
            for (int i = word.size() - 1; i >= 1; --i)
                timed(erased, [&] { browser._searchMovies(word.left(i)); });
            browser._searchMovies(word);
            timed(cleared, [&] { browser._searchMovies(QString()); });
        }
        const QString back = browser.sortKey();
        for (int r = 0; r < kRounds; ++r)
            for (const QString &key : {QStringLiteral("name"), QStringLiteral("oldest"), QStringLiteral("recent")})
                timed(sorts, [&] { browser.setSortKey(key); });
        browser.setSortKey(back);
        for (int r = 0; r < kRounds; ++r) {
            timed(categories, [&] { QCoro::waitFor(browser._selectCategory(categoriesList.at(r * 37 % kCategories))); });
            timed(categories, [&] { QCoro::waitFor(browser._selectCategory(std::nullopt)); });
        }
        std::printf("%s\n", where);
        report("  typed character on \"Todos\"", typed);
        report("  backspace on \"Todos\"", erased);
        report("  clearing the box on \"Todos\"", cleared);
        report("  category change (to and from \"Todos\")", categories);
        report("  sort change on \"Todos\"", sorts);
    };
    browser.setSortKey(QStringLiteral("recent"));
    interactions("250,000 movies, sort \"recent\"");
    browser.setSortKey(QStringLiteral("name"));
    interactions("250,000 movies, sort \"name\"");
    browser.setSortKey(QStringLiteral("recent"));

    // The grid on "Todos", scrolled a row at a time with the keys.
    grid->forceActiveFocus();
    QElapsedTimer scrolled;
    scrolled.start();
    for (int row = 0; row < kScrollRows; ++row) {
        // What the Down key does on the grid, then what the event loop does before the next key
        // (delegates leaving the grid are deleted there, not inside a bare processEvents).
        QMetaObject::invokeMethod(grid, "moveCurrentIndexDown");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const double scrollSeconds = scrolled.elapsed() / 1000.0;
    // A second of rest, as after a user's last key: pending poster loads end, the script heap is
    // collected.
    engine.collectGarbage();
    QElapsedTimer rest;
    rest.start();
    while (rest.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const qint64 afterKb = residentKb();
    std::printf("scrolled %d rows (current index %d) in %.1f s: resident %lld MB before the grid, %lld MB after "
                "(%.2fx); posters on disk in %s\n",
                kScrollRows, grid->property("currentIndex").toInt(), scrollSeconds,
                beforeKb / 1024, afterKb / 1024, double(afterKb) / double(beforeKb), qPrintable(cache.path()));
    return 0;
}
