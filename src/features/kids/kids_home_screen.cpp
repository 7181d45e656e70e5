/*
 * Builds the kid-mode home screen. The constructor starts one guarded coroutine that fetches six
 * catalogue lists at once, then passes them, with the parental config, allowed languages and watch
 * history, to KidsPicker::pick. show() turns the picked lists into KidsRow objects and ends
 * loading. One loadingChanged signal covers loading, greeting and rows. activate() maps a row kind
 * and tile index back onto m_content, so each row's tile order must match its content list. The
 * opener callbacks decide where a tile leads, and an empty callback makes the tile do nothing.
 */
#include "kids_home_screen.h"

#include "log/guarded_task.h"
#include "series_placeholder.h"

#include "api/stream_addresses.h"
#include "api/xtream_service.h"
#include "data/parental_service.h"
#include "home_shell_model.h"
#include "log/console.h"
#include "platform/clock.h"

#include <QPointer>

#include <utility>

KidsHomeScreen::KidsHomeScreen(KidsServices services, KidsOpener opener, QObject *parent)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Kids/KidsHomeScreen.qml")), parent),
      m_s(services),
      m_opener(std::move(opener))
{
    // Nothing else calls load(), so each screen instance loads its content once, when it is built.
    launchGuarded(load(), this);
}

KidsHomeScreen::~KidsHomeScreen() = default;

QCoro::Task<> KidsHomeScreen::load()
{
    // The screen can be destroyed while the requests are awaited. The QPointer becomes null in
    // that case, and the check after the awaits stops the coroutine before it touches any member.
    QPointer<KidsHomeScreen> self(this);
    XtreamService &xtream = m_s.xtream;
    // The credentials are read once, before any await, and kept in m_line so activate() can build
    // movie addresses later.
    const XtreamCredentials line = xtream.credentials();

    // All six at once; each completes on its own and the screen waits for the last.
    auto vodCategories = xtream.getVodCategories();
    auto movies = xtream.getMovies();
    auto seriesCategories = xtream.getSeriesCategories();
    auto series = xtream.getSeries();
    auto liveCategories = xtream.getLiveCategories();
    auto channels = xtream.getLiveChannels();
    KidsCatalogue catalogue;
    catalogue.vodCategories = co_await std::move(vodCategories);
    catalogue.movies = co_await std::move(movies);
    catalogue.seriesCategories = co_await std::move(seriesCategories);
    catalogue.series = co_await std::move(series);
    catalogue.liveCategories = co_await std::move(liveCategories);
    catalogue.channels = co_await std::move(channels);
    // If the screen is destroyed during any of the six awaits, it returns here before reading
    // services or calling show().
    if (!self)
        co_return;

    const ParentalConfig config = m_s.parental.loadConfig();
    const QSet<QString> languages = m_s.parental.getAllowedKidLanguages();
    const QList<WatchHistoryItem> history = m_s.history.getHistory();
    show(KidsPicker::pick(catalogue, config, languages, history, line), line);
}

void KidsHomeScreen::show(KidsContent content, XtreamCredentials line)
{
    m_line = std::move(line);
    m_content = std::move(content);
    // The greeting is fixed at load time from the clock's hour. It does not change while the
    // screen stays open.
    m_greeting = KidsPicker::greeting(m_s.clock.now().time().hour());

    // Empty lists make no row, so the rows property holds only filled rows, always in the order
    // ContinueWatching, Channels, Movies, Series. Each row is parented to the screen and is
    // deleted with it.
    auto addRow = [this](KidsRow::Kind kind, QList<KidsTile> tiles) {
        if (!tiles.isEmpty())
            m_rows.append(new KidsRow(kind, std::move(tiles), this));
    };
    QList<KidsTile> tiles;
    for (const WatchHistoryItem &i : m_content.continueWatching)
        tiles.append({i.title, KidsPicker::progressText(i), i.imageUrl, false});
    // std::exchange hands over the filled list and leaves tiles empty for the next kind.
    addRow(KidsRow::ContinueWatching, std::exchange(tiles, {}));
    for (const LiveChannel &c : m_content.channels)
        tiles.append({c.name, {}, c.stream_icon, true});
    addRow(KidsRow::Channels, std::exchange(tiles, {}));
    for (const VodStream &m : m_content.movies)
        tiles.append({m.name, {}, m.stream_icon, false});
    addRow(KidsRow::Movies, std::exchange(tiles, {}));
    for (const SeriesStream &s : m_content.series)
        tiles.append({s.name, {}, s.cover, false});
    addRow(KidsRow::Series, std::exchange(tiles, {}));

    // m_loading is cleared before the signal so QML reads the final state together with the
    // greeting and rows.
    m_loading = false;
    consoleLine(QStringLiteral("[KIDS] loaded: continue=%1 channels=%2 movies=%3 series=%4")
                    .arg(m_content.continueWatching.size())
                    .arg(m_content.channels.size())
                    .arg(m_content.movies.size())
                    .arg(m_content.series.size()));
    emit loadingChanged();
}

// kind arrives from QML as a KidsRow::Kind value. index is checked against the content list, which
// matches the tile positions because show() built the tiles in the same order. Negative indices
// and unknown kinds do nothing.
void KidsHomeScreen::activate(int kind, int index)
{
    if (index < 0)
        return;
    switch (kind) {
    case KidsRow::ContinueWatching:
        if (index < m_content.continueWatching.size() && m_opener.playItem)
            m_opener.playItem(m_content.continueWatching.at(index));
        break;
    case KidsRow::Channels:
        // Whichever channel the tile shows, the child lands in the Live TV section.
        if (index < m_content.channels.size() && m_opener.openLiveTv)
            m_opener.openLiveTv();
        break;
    case KidsRow::Movies:
        if (index < m_content.movies.size() && m_opener.openMovie) {
            const VodStream &m = m_content.movies.at(index);
            // The address comes from the credentials kept at load time, not from the service's
            // current ones.
            m_opener.openMovie(m, StreamAddress::movie(m_line, m));
        }
        break;
    case KidsRow::Series:
        if (index < m_content.series.size())
            openSeries(m_content.series.at(index));
        break;
    default:
        break;
    }
}

// Series are not opened here. A notice page naming the series is pushed instead, if a push
// callback is set.
void KidsHomeScreen::openSeries(const SeriesStream &series)
{
    if (m_opener.push)
        m_opener.push(std::make_unique<_SeriesPlaceholder>(series.name));
}

// The factory copies services and opener into the lambda. KidsServices holds references, so every
// screen the factory creates shares the same services, and each one loads its content afresh.
void registerKidsHomeSection(HomeShellModel &shell, KidsServices services, KidsOpener opener)
{
    shell.setSectionFactory(
        HomeShellModel::Home,
        [services, opener]() -> std::unique_ptr<ScreenModel> { return std::make_unique<KidsHomeScreen>(services, opener); },
        /*forKidMode*/ true);
}
