/*
 * Backs the home tab: _loadAll fetches credentials, movies, series, account info, followed series
 * with new episodes and watch history, then fills four poster models and the list of rows that
 * have tiles. Each step has its own failure handling, so a failed step leaves its part empty and
 * is logged through logFailure instead of stopping the load. A generation counter drops the
 * results of a load overtaken by a newer one, and QPointer plus m_alive stop a load whose tab is
 * gone. activate maps a row and a tile index to the TitleOpener callbacks, and coming back from
 * history or followed series reloads the tab.
 */
#include "home_tab.h"

#include "api/stream_addresses.h"
#include "api/xtream_service.h"
#include "data/following_service.h"
#include "log/error_handlers.h"
#include "key_map.h"
#include "log/guarded_task.h"
#include "log/startup_log.h"
#include "platform/clock.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>
#include <exception>

HomeTab::HomeTab(DiscoverServices services, QObject *parent)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Discover/HomeTabView.qml")), parent),
      m_s(std::move(services)),
      m_historyTiles(new PosterListModel(this)),
      m_newEpisodeTiles(new PosterListModel(this)),
      m_movieTiles(new PosterListModel(this)),
      m_seriesTiles(new PosterListModel(this))
{
    // Set here so the greeting shows before the first load finishes; the load sets it again from
    // the clock.
    m_greeting = greetingFor(m_s.clock.now().time().hour());
    launchGuarded(_loadAll(), this);
}

HomeTab::~HomeTab()
{
    m_alive = false;
}

// Hours 6 to 11 give "Bom dia", 12 to 18 "Boa tarde", and every other hour, 0 to 5 and 19 to 23,
// "Boa noite"; hour 19 gives "Boa noite".
QString HomeTab::greetingFor(int hour)
{
    if (hour >= 6 && hour <= 11)
        return QStringLiteral("Bom dia");
    if (hour >= 12 && hour <= 18)
        return QStringLiteral("Boa tarde");
    return QStringLiteral("Boa noite");
}

HomeTab::BannerText HomeTab::bannerFor(const std::optional<AccountInfo> &account, const QDateTime &now)
{
    // An empty banner when there is no account or it is not expiring soon; the expired banner is
    // therefore only reached when isExpiringSoon also holds.
    if (!account || !account->isExpiringSoon(now))
        return {};
    if (account->isExpired(now))
        return {ExpiredBanner, QStringLiteral("Subscrição expirada"), QStringLiteral("Contacta o teu fornecedor para renovar.")};
    // An unknown day count shows as 0 days.
    const qint64 days = account->daysUntilExpiry(now).value_or(0);
    return {ExpiringBanner, QStringLiteral("Subscrição expira em breve"),
            QStringLiteral("Faltam ") + QString::number(days) + QStringLiteral(" dias. Renova agora!")};
}

QVariantList HomeTab::rowsForView() const
{
    return m_rowsForView;
}

void HomeTab::logFailure(const QString &step, const QString &error)
{
    // No stack trace exists for a C++ failure; the line keeps its shape with an empty one.
    m_s.log.log(QString::fromLatin1(kLogTag), QStringLiteral("_loadAll: ") + step + QStringLiteral(" failed: ") + error
                                                  + QStringLiteral("\n"));
}

QCoro::Task<> HomeTab::_loadAll()
{
    QPointer<HomeTab> self(this);
    // Each load takes a new number; only the load holding the latest number may publish its
    // results.
    const int generation = ++m_generation;
    if (!m_loading) {
        m_loading = true;
        emit loadingChanged();
    }

    XtreamCredentials line;
    try {
        // A failure here leaves a default line, which later movie addresses are built from.
        line = m_s.xtream.credentials();
    } catch (...) {
        logFailure(QStringLiteral("getCredentials"), ErrorHandlers::describe(std::current_exception()));
    }

    QList<VodStream> movies;
    QList<SeriesStream> series;
    std::optional<AccountInfo> account;
    try {
        // Started together, awaited together.
        auto moviesTask = m_s.xtream.getMovies();
        auto seriesTask = m_s.xtream.getSeries();
        auto accountTask = m_s.xtream.getAccountInfo();
        movies = co_await std::move(moviesTask);
        series = co_await std::move(seriesTask);
        account = co_await std::move(accountTask);
    } catch (...) {
        // One failed request clears all three results, including any that had already arrived.
        movies.clear();
        series.clear();
        account.reset();
        // The tab may have been destroyed during the awaits, so logging goes through the checked
        // pointer.
        if (self)
            self->logFailure(QStringLiteral("Future.wait"), ErrorHandlers::describe(std::current_exception()));
    }
    if (!self || !self->m_alive)
        co_return;

    QList<FollowingNewEpisode> fresh;
    const FollowingNewEpisodesResult found = co_await m_s.newEpisodes.getFollowingWithNewEpisodes();
    if (!self || !self->m_alive)
        co_return;
    // A failure leaves the followed row empty.
    if (found.failure)
        logFailure(QStringLiteral("followingNew"), *found.failure);
    else
        fresh = found.episodes;

    QList<WatchHistoryItem> history;
    try {
        history = m_s.history.getHistory();
    } catch (...) {
        logFailure(QStringLiteral("getHistory"), ErrorHandlers::describe(std::current_exception()));
    }

    // For example, a refresh during a load makes generation 2; when load 1 resumes it sees 2 and
    // drops its results, and loading stays on until load 2 finishes.
    if (generation != m_generation)
        co_return;
    m_line = line;
    m_movies = movies;
    m_series = series;
    m_account = account;
    m_newEpisodes = fresh;
    m_history = history;

    // The clock is read after the fetches, so the greeting, banner and new flags match when the
    // results are shown.
    const QDateTime now = m_s.clock.now();
    const qint64 nowSecs = now.toSecsSinceEpoch();
    m_greeting = greetingFor(now.time().hour());
    m_banner = bannerFor(m_account, now);
    // The flags look at the whole lists, not only the tiles that fit in a row.
    m_moviesHaveNew = std::any_of(m_movies.cbegin(), m_movies.cend(), [nowSecs](const VodStream &m) { return m.isNew(nowSecs); });
    m_seriesHaveNew = std::any_of(m_series.cbegin(), m_series.cend(), [nowSecs](const SeriesStream &s) { return s.isNew(nowSecs); });

    QList<PosterTile> tiles;
    for (const WatchHistoryItem &h : m_history)
        tiles << PosterTile{h.title, h.imageUrl, {}, h.progress(), QStringLiteral("movie")};
    m_historyTiles->setTiles(tiles);
    tiles.clear();
    for (const FollowingNewEpisode &e : m_newEpisodes)
        tiles << PosterTile{e.series.name, e.series.cover, e.badge, -1, QStringLiteral("tv")};
    m_newEpisodeTiles->setTiles(tiles);
    tiles.clear();
    // Only the first kRowTiles movies become tiles, so tile indices match m_movies positions.
    for (qsizetype i = 0; i < std::min<qsizetype>(kRowTiles, m_movies.size()); ++i) {
        const VodStream &m = m_movies.at(i);
        tiles << PosterTile{m.name, m.stream_icon, m.isNew(nowSecs) ? QStringLiteral("NOVO") : QString(), -1,
                            QStringLiteral("movie")};
    }
    m_movieTiles->setTiles(tiles);
    tiles.clear();
    for (qsizetype i = 0; i < std::min<qsizetype>(kRowTiles, m_series.size()); ++i) {
        const SeriesStream &s = m_series.at(i);
        tiles << PosterTile{s.name, s.cover, s.isNew(nowSecs) ? QStringLiteral("NOVO") : QString(), -1, QStringLiteral("tv")};
    }
    m_seriesTiles->setTiles(tiles);

    // Cleared before the rows are rebuilt; contentChanged goes out before loadingChanged.
    m_loading = false;
    rebuildRows();
    QStringList shown;
    for (int r : std::as_const(m_rows))
        shown << QString::number(r);
    qInfo().noquote() << QStringLiteral("[HOME] rows ") + shown.join(QLatin1Char(','));
    emit contentChanged();
    emit loadingChanged();
}

// Rows appear in a fixed order and only when their model has tiles; rowsChanged and the
// QVariantList copy for the view change only when the list differs.
void HomeTab::rebuildRows()
{
    QList<int> rows;
    if (m_historyTiles->count() > 0)
        rows << ContinueWatching;
    if (m_newEpisodeTiles->count() > 0)
        rows << Following;
    if (m_movieTiles->count() > 0)
        rows << NewMovies;
    if (m_seriesTiles->count() > 0)
        rows << UpdatedSeries;
    if (rows != m_rows) {
        m_rows = rows;
        m_rowsForView.clear();
        for (int r : m_rows)
            m_rowsForView << r;
        emit rowsChanged();
    }
}

// Indices out of range and callbacks left empty by the composition root are ignored.
void HomeTab::activate(int row, int index)
{
    QPointer<HomeTab> self(this);
    const TitleOpener &open = m_s.opener;
    switch (row) {
    case ContinueWatching: {
        if (index < 0 || index >= m_history.size() || !open.playFullscreen)
            return;
        const WatchHistoryItem item = m_history.at(index);
        open.playFullscreen(item.streamUrl, item.title, item.subtitle, item.positionSeconds, [self] {
            if (self && self->m_alive)
                launchGuarded(self->_loadAll(), self.data());
        });
        return;
    }
    case Following: {
        if (index < 0 || index >= m_newEpisodes.size())
            return;
        const FollowingNewEpisode e = m_newEpisodes.at(index);
        // Marked as seen even when no series screen can be opened.
        m_s.following.markAsSeen(e.series.series_id);
        if (!open.openSeries)
            return;
        // The service, not the tab, is captured for the cache, so the cache is cleared even if the
        // tab is gone by the time the screen closes.
        FollowingNewEpisodesService *service = &m_s.newEpisodes;
        open.openSeries(e.series, e.episode.id, [self, service] {
            // Whatever was watched there may have changed which episodes are new.
            service->clearCache();
            if (self && self->m_alive)
                launchGuarded(self->_loadAll(), self.data());
        });
        return;
    }
    case NewMovies: {
        // Checked against the tile count, which is never more than m_movies' size, so the index is
        // valid for m_movies.
        if (index < 0 || index >= m_movieTiles->count() || !open.openMovie)
            return;
        const VodStream &m = m_movies.at(index);
        // No closed callback: coming back from a movie does not reload the tab.
        open.openMovie(m, StreamAddress::movie(m_line, m), {});
        return;
    }
    case UpdatedSeries:
        if (index < 0 || index >= m_seriesTiles->count() || !open.openSeries)
            return;
        open.openSeries(m_series.at(index), std::nullopt, {});
        return;
    default:
        return;
    }
}

void HomeTab::clearHistory()
{
    m_s.history.clearHistory();
    m_history.clear();
    m_historyTiles->setTiles({});
    rebuildRows();
    // The row and its "Limpar" are gone: the focus goes on to the row that now comes first.
    if (!m_rows.isEmpty())
        emit focusRowRequested(m_rows.first());
}

void HomeTab::refresh()
{
    launchGuarded(_loadAll(), this);
}

// Releases are ignored. Refresh reloads; Up moves the focus to the row above, so with rows
// ContinueWatching and NewMovies, Up on NewMovies requests ContinueWatching. On the first row, or
// a row not shown, the key is left to the view.
bool HomeTab::tileKey(int row, int key, int modifiers, bool release)
{
    if (release)
        return false;
    const KeyMap::Action action = KeyMap::action(key, Qt::KeyboardModifiers(modifiers), KeyMap::Context::Tile);
    if (action == KeyMap::Action::Refresh) {
        refresh();
        return true;
    }
    if (action != KeyMap::Action::Up)
        return false;
    const qsizetype at = m_rows.indexOf(row);
    if (at <= 0)
        return false;
    emit focusRowRequested(m_rows.at(at - 1));
    return true;
}
