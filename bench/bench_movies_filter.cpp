// The movies browser over a catalogue of 250,000 movies in 300 categories (the hidden size of big
// panels): the median filter pass per typed character (category + search + sort, with the grid's
// reset) next to one plain copy of the list in the same run; then the grid on "Todos" scrolled row by
// row for 2,000 rows with posters from a provider on loopback, and the resident memory after it.
// Budget: one 60 Hz frame (16.7 ms) for the search keystroke on "Todos". Printed, never asserted.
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
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(Velkaran_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velkaran_Features_MoviesPlugin)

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

double medianMs(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

qint64 residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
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

    QList<VodCategory> categories;
    for (int i = 0; i < kCategories; ++i)
        categories << VodCategory{QString::number(i + 1), QStringLiteral("Categoria %1").arg(i + 1)};
    const QList<VodStream> catalogue = bigCatalogue(provider.baseUrl());

    MoviesBrowser browser({xtream, parental, pin, clock});
    browser.setCatalogue(categories, catalogue, parental.loadConfig());

    // The reference: one plain copy of the list.
    std::vector<double> copies;
    for (int r = 0; r < kRounds; ++r) {
        QElapsedTimer t;
        t.start();
        std::vector<VodStream> copy(catalogue.begin(), catalogue.end());
        copies.push_back(t.nsecsElapsed() / 1e6);
        if (copy.size() != size_t(kMovies))
            return 1;
    }
    const double copyMs = medianMs(copies);

    auto typing = [&](const QString &word, const char *label) {
        std::vector<double> keys;
        for (int r = 0; r < kRounds; ++r) {
            browser._searchMovies(QString());
            for (int i = 1; i <= word.size(); ++i) {
                QElapsedTimer t;
                t.start();
                browser._searchMovies(word.left(i));
                keys.push_back(t.nsecsElapsed() / 1e6);
            }
        }
        const double ms = medianMs(keys);
        std::printf("%-34s median %8.2f ms per typed character = %5.2fx one list copy, %5.2fx a 60 Hz frame (%d shown)\n",
                    label, ms, ms / copyMs, ms / (1000.0 / 60.0), browser.shownCount());
    };
    std::printf("one plain copy of %d movies: median %.2f ms\n", kMovies, copyMs);
    browser.setSortKey(QStringLiteral("recent"));
    typing(QStringLiteral("noite"), "\"Todos\", recent");
    browser.setSortKey(QStringLiteral("name"));
    typing(QStringLiteral("noite"), "\"Todos\", name");
    QCoro::waitFor(browser._selectCategory(categories.at(7)));
    typing(QStringLiteral("amor"), "one category, name");
    {
        std::vector<double> sorts;
        for (int r = 0; r < kRounds; ++r) {
            QElapsedTimer t;
            t.start();
            browser.setSortKey(r % 2 ? QStringLiteral("oldest") : QStringLiteral("name"));
            sorts.push_back(t.nsecsElapsed() / 1e6);
        }
        QCoro::waitFor(browser._selectCategory(std::nullopt));
        std::vector<double> full;
        for (int r = 0; r < kRounds; ++r) {
            QElapsedTimer t;
            t.start();
            browser.setSortKey(r % 2 ? QStringLiteral("oldest") : QStringLiteral("name"));
            full.push_back(t.nsecsElapsed() / 1e6);
        }
        const double ms = medianMs(full);
        std::printf("%-34s median %8.2f ms per change = %5.2fx one list copy\n", "sort change on \"Todos\"", ms, ms / copyMs);
    }

    // The grid on "Todos", scrolled a row at a time with the keys.
    QTemporaryDir cache;
    CachedImageLoaderFactory images(cache.path());
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setNetworkAccessManagerFactory(&images);
    const qint64 beforeKb = residentKb();
    MoviesScreen screen({xtream, parental, pin, clock}, {});
    screen.browser()->setCatalogue(categories, catalogue, parental.loadConfig());
    QQmlComponent component(&engine);
    component.setData(R"QML(
import QtQuick
import QtQuick.Window
Window {
    required property var screen
    width: 1920; height: 1000; visible: true
    Loader {
        anchors.fill: parent
        focus: true
        Component.onCompleted: setSource("qrc:/Velkaran/Features/Movies/MoviesScreen.qml", { "model": screen })
    }
})QML", QUrl(QStringLiteral("qrc:/bench/Window.qml")));
    std::unique_ptr<QObject> window(component.createWithInitialProperties(
        {{QStringLiteral("screen"), QVariant::fromValue(static_cast<QObject *>(&screen))}}));
    auto *view = qobject_cast<QQuickWindow *>(window.get());
    if (!view) {
        std::printf("window not made: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    QCoreApplication::processEvents();
    std::function<QQuickItem *(QQuickItem *)> find = [&](QQuickItem *item) -> QQuickItem * {
        if (item->objectName() == QLatin1String("movieGrid"))
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = find(child))
                return found;
        return nullptr;
    };
    QQuickItem *grid = find(view->contentItem());
    if (!grid) {
        std::printf("grid not found\n");
        return 1;
    }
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
