/*
 * Provides builders and a fixture for the kids home tests. JSON builders make provider records,
 * and kidsCatalogue sets a children's category of each kind beside a grown-up one. Fixture wires a
 * temporary store, the Xtream, parental and watch history services, a manual clock and the fake
 * provider; OpenedLog records what the screen's tiles asked to open. A test constructs the
 * fixture, calls start() so the provider line is stored in the settings, then calls open().
 */
#pragma once

#include "support/settle.h"
#include "support/fake_provider.h"
#include "support/temp_store.h"

#include "api/stream_addresses.h"
#include "api/xtream_service.h"
#include "data/parental_service.h"
#include "data/watch_history_service.h"
#include "kids_home_screen.h"
#include "platform/clock.h"
#include "series_placeholder.h"
#include "storage/secure_storage_helper.h"
#include "storage/storage_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace KidsTest {

// Lets the catalogue code below call FakeCatalogue's category builder without qualification.
inline constexpr auto category = &FakeCatalogue::category;

inline QJsonObject channel(qint64 id, const QString &name, const QString &categoryId)
{
    // The icon is empty and tv_archive is 0 for every channel built here.
    return {{QStringLiteral("stream_id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("stream_icon"), QString()},
            {QStringLiteral("category_id"), categoryId}, {QStringLiteral("tv_archive"), 0}};
}

inline QJsonObject movie(qint64 id, const QString &name, const QString &categoryId, qint64 added)
{
    // The "added" time is written as a string, and each movie uses the "mp4" container.
    return {{QStringLiteral("stream_id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("stream_icon"), QString()},
            {QStringLiteral("added"), QString::number(added)}, {QStringLiteral("category_id"), categoryId},
            {QStringLiteral("container_extension"), QStringLiteral("mp4")}};
}

inline QJsonObject series(qint64 id, const QString &name, const QString &categoryId, qint64 modified)
{
    // The "last_modified" time is written as a string, like "added" for movies.
    return {{QStringLiteral("series_id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("cover"), QString()},
            {QStringLiteral("last_modified"), QString::number(modified)}, {QStringLiteral("category_id"), categoryId}};
}

// A small catalogue with one children's category of each kind beside a grown-up one.
inline FakeCatalogue kidsCatalogue()
{
    // Categories "1", "10" and "20" are the children's ones; "2", "11" and "21" are not.
    FakeCatalogue c;
    c.liveCategories = {category(QStringLiteral("1"), QStringLiteral("Infantil")),
                        category(QStringLiteral("2"), QStringLiteral("Notícias"))};
    c.liveStreams = {channel(101, QStringLiteral("PT: Panda Kids"), QStringLiteral("1")),
                     channel(102, QStringLiteral("BR: Cartoon Network"), QStringLiteral("1")),
                     channel(103, QStringLiteral("UK: Nick Jr"), QStringLiteral("1")),
                     channel(201, QStringLiteral("PT: RTP 3"), QStringLiteral("2"))};
    c.vodCategories = {category(QStringLiteral("10"), QStringLiteral("Animação")),
                       category(QStringLiteral("11"), QStringLiteral("Ação"))};
    // Movie 303 has the newest added time and a children's sounding name, yet it sits in category
    // "11".
    c.vodStreams = {movie(301, QStringLiteral("O Leão Pequeno"), QStringLiteral("10"), 1700000300),
                    movie(302, QStringLiteral("Robôs Amigos"), QStringLiteral("10"), 1700000200),
                    movie(303, QStringLiteral("Kids Party"), QStringLiteral("11"), 1700000900)};
    c.seriesCategories = {category(QStringLiteral("20"), QStringLiteral("Desenhos")),
                          category(QStringLiteral("21"), QStringLiteral("Policial"))};
    c.series = {series(401, QStringLiteral("Aventuras no Mar"), QStringLiteral("20"), 1700000100),
                series(402, QStringLiteral("Crimes do Porto"), QStringLiteral("21"), 1700000500)};
    return c;
}

// What the tiles asked for.
struct OpenedLog
{
    QList<qint64> movies;
    QStringList movieAddresses;
    QStringList played;
    int liveTv = 0;
    // Owns the page model the screen handed to the opener's last callback.
    std::unique_ptr<ScreenModel> page;
};

// The kids home over real services: a temporary encrypted store, the fake provider over loopback
// HTTP, the clock seam.
struct Fixture
{
    // Members are built in declared order: the store first, then the services that take it, the
    // clock and the settings. The screen comes last, so it is destroyed before the services it was
    // given.
    TempStore store;
    StorageService settings{*store.storage};
    SecureStorageHelper helper{*store.storage};
    ManualClock clock{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
    XtreamService xtream{settings, clock};
    // "8517" is the parental PIN that the kid mode tests enter.
    ParentalService parental{settings, helper, QStringLiteral("8517")};
    WatchHistoryService history{helper, clock, [](const QString &) {}};
    FakeProvider provider;
    OpenedLog opened;
    std::unique_ptr<KidsHomeScreen> screen;

    // Moves the catalogue into the provider; it defaults to kidsCatalogue().
    explicit Fixture(FakeCatalogue catalogue = kidsCatalogue()) : provider(std::move(catalogue)) {}

    bool start()
    {
        // Returns false without storing a line if the provider cannot start.
        if (!provider.start())
            return false;
        provider.storeLine(settings);
        return true;
    }

    KidsOpener opener()
    {
        // The callbacks run in opener order: movie with its address, history item, Live TV, then a
        // new page.
        return {[this](const VodStream &m, const QString &address) {
                    opened.movies << m.stream_id;
                    opened.movieAddresses << address;
                },
                [this](const WatchHistoryItem &item) { opened.played << item.id; },
                [this] { ++opened.liveTv; },
                [this](std::unique_ptr<ScreenModel> page) { opened.page = std::move(page); }};
    }

    // Creates the screen and waits until it has loaded.
    KidsHomeScreen &open()
    {
        screen = std::make_unique<KidsHomeScreen>(KidsServices{xtream, parental, history, clock}, opener());
        // Waits up to 20 s for loading to end, failing the test with the given message otherwise.
        SETTLE_OR_FAIL([this] { return !screen->loading(); }, 20000, "the kids home never loaded");
        return *screen;
    }

    // A movie the user watched, saved as the movie screens save it.
    void watchedMovie(qint64 id, const QString &title, qint64 position = 600)
    {
        // Saves the item as "m<id>" at the given position of 6000, with the address built from the
        // service's credentials.
        history.saveProgress(QStringLiteral("m%1").arg(id), title, {}, {}, position, 6000, WatchItemType::movie,
                             StreamAddress::movie(xtream.credentials(), id, QStringLiteral("mp4")));
        // Advancing the clock gives each saved item a later time than the one before.
        clock.advanceMs(1000);
    }
    void watchedEpisode(const QString &id, const QString &title, const QString &subtitle)
    {
        // Saves the episode at 300 of 1200, with an address under the provider's base URL.
        history.saveProgress(id, title, subtitle, {}, 300, 1200, WatchItemType::episode,
                             provider.baseUrl() + QStringLiteral("/series/x/y/") + id + QStringLiteral(".mp4"));
        clock.advanceMs(1000);
    }
};

// Returns the id that the given function extracts from each item, in list order.
template<typename T, typename F>
QList<qint64> idsOf(const QList<T> &list, F id)
{
    QList<qint64> ids;
    for (const T &item : list)
        ids << id(item);
    return ids;
}

} // namespace KidsTest
