/*
 * Backs the search section. The three catalogue lists are fetched once and indexed by title. Each
 * keystroke then runs _onSearch, which takes up to kMaxResults matches from each list and turns
 * them into tiles for three result models. The selected kind decides which model, hint, count line
 * and pane the view reads, and live TV and radio share the channel list. Choosing a kind clears
 * the query and, after a delay, asks the view to focus the field. openResult passes a match to the
 * opener or pushes a series screen.
 */
#include "search_screen.h"

#include "log/guarded_task.h"
#include "search_series_detail.h"

#include "api/stream_addresses.h"
#include "api/xtream_service.h"

#include <QDebug>
#include <QPointer>
#include <QVariantMap>

namespace {
// Texts for each kind: the button label, the field hint, the word shown after "Pesquisa em", and
// the icon name.
struct KindText
{
    const char *label;
    const char *hint;
    const char *emptyWord;
    const char *icon;
};

// In the order of SearchScreen::Kind.
const KindText kKindTexts[] = {
    {"Filmes", "Pesquisar filmes...", "Filmes", "movie"},
    {"Séries", "Pesquisar séries...", "Séries", "tv"},
    {"Live TV", "Pesquisar canais Live TV...", "Live TV", "live_tv"},
    {"Rádio", "Pesquisar rádio...", "Rádio", "radio"},
};
} // namespace

SearchScreen::SearchScreen(DiscoverServices services, DiscoverTimings timings, QObject *parent)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Discover/SearchView.qml")), parent),
      m_s(std::move(services)),
      m_timings(timings),
      m_movieResults(new PosterListModel(this)),
      m_seriesResults(new PosterListModel(this)),
      m_channelResults(new PosterListModel(this))
{
    // The timer is single-shot and start() restarts it, so choosing kinds quickly leaves one
    // pending focus request, not several.
    m_focusTimer.setSingleShot(true);
    connect(&m_focusTimer, &QTimer::timeout, this, [this] {
        if (m_alive)
            emit focusFieldRequested();
    });
    // The catalogue load starts at once. m_loading is already true, so the pane shows the spinner
    // until the load ends.
    launchGuarded(_loadData(), this);
}

SearchScreen::~SearchScreen()
{
    m_alive = false;
}

QVariantList SearchScreen::kinds() const
{
    // The list is built on the first call and then shared. It follows the table order, so entry i
    // belongs to Kind i.
    static const QVariantList out = [] {
        QVariantList list;
        for (const KindText &k : kKindTexts)
            list << QVariantMap{{QStringLiteral("label"), QString::fromUtf8(k.label)}, {QStringLiteral("icon"), QString::fromUtf8(k.icon)}};
        return list;
    }();
    return out;
}

QString SearchScreen::hint() const
{
    // _selectType keeps m_kind within Filmes..Radio, so it always indexes one of the four table
    // entries.
    return QString::fromUtf8(kKindTexts[m_kind].hint);
}

QString SearchScreen::emptyTitle() const
{
    return QStringLiteral("Pesquisa em ") + QString::fromUtf8(kKindTexts[m_kind].emptyWord);
}

QString SearchScreen::noResultsTitle() const
{
    return QStringLiteral("Sem resultados para \"") + m_query + QStringLiteral("\"");
}

PosterListModel *SearchScreen::currentResults() const
{
    switch (m_kind) {
    case Filmes:
        return m_movieResults;
    case Series:
        return m_seriesResults;
    default:
        return m_channelResults;
    }
}

int SearchScreen::_totalForType() const
{
    switch (m_kind) {
    case Filmes:
        return int(m_movies.size());
    case Series:
        return int(m_series.size());
    default:
        return int(m_channels.size());
    }
}

QString SearchScreen::countLine() const
{
    // With no query the line shows the list size, for example "830 disponíveis", and stays empty
    // until the load ends. With a query, 1 gives "1 resultado" and 3 gives "3 resultados".
    if (m_query.isEmpty())
        return m_loaded ? QString::number(_totalForType()) + QStringLiteral(" disponíveis") : QString();
    const int n = currentResults()->count();
    return QString::number(n) + QStringLiteral(" resultado") + (n == 1 ? QString() : QStringLiteral("s"));
}

int SearchScreen::pane() const
{
    // The order matters. While loading, the spinner wins even if text was typed. After that, an
    // empty query shows the empty pane before any result count is checked.
    if (m_loading)
        return SpinnerPane;
    if (m_query.isEmpty())
        return EmptyPane;
    return currentResults()->count() > 0 ? ResultsPane : NoResultsPane;
}

QCoro::Task<> SearchScreen::_loadData()
{
    QPointer<SearchScreen> self(this);
    m_loading = true;
    m_line = m_s.xtream.credentials();
    // All three tasks are created before the first await, so the requests are under way together.
    // The awaits then collect them one by one.
    auto moviesTask = m_s.xtream.getMovies();
    auto seriesTask = m_s.xtream.getSeries();
    auto channelsTask = m_s.xtream.getLiveChannels();
    QList<VodStream> movies = co_await std::move(moviesTask);
    QList<SeriesStream> series = co_await std::move(seriesTask);
    QList<LiveChannel> channels = co_await std::move(channelsTask);
    // If the screen was deleted or destroyed during the awaits, the fetched lists are dropped and
    // no member is touched.
    if (!self || !self->m_alive)
        co_return;
    m_movies = std::move(movies);
    m_series = std::move(series);
    m_channels = std::move(channels);
    // Each index holds positions into its list, which _onSearch reads with at(). That is why each
    // index is rebuilt right after its list is replaced.
    m_movieIndex = TitleIndex::of(m_movies);
    m_seriesIndex = TitleIndex::of(m_series);
    m_channelIndex = TitleIndex::of(m_channels);
    m_loaded = true;
    m_loading = false;
    // Text typed while the lists were on their way is searched now.
    if (!m_query.isEmpty())
        _onSearch(m_query);
    emit loadedChanged();
    emit resultsChanged();
}

void SearchScreen::_onSearch(const QString &text)
{
    m_query = text;
    // The version rises on every call, including a repeat of the same text and the clear done when
    // the kind changes.
    ++m_resultVersion;
    m_movieMatches.clear();
    m_seriesMatches.clear();
    m_channelMatches.clear();
    // Empty text leaves all three match lists empty, so the three models below are emptied too.
    if (!text.isEmpty()) {
        for (int i : m_movieIndex.firstMatches(text, kMaxResults))
            m_movieMatches << m_movies.at(i);
        for (int i : m_seriesIndex.firstMatches(text, kMaxResults))
            m_seriesMatches << m_series.at(i);
        for (int i : m_channelIndex.firstMatches(text, kMaxResults))
            m_channelMatches << m_channels.at(i);
    }
    // One tile list is reused for all three models. setTiles takes its argument by value, so
    // clearing the local list afterwards leaves the model's tiles alone.
    QList<PosterTile> tiles;
    for (const VodStream &m : m_movieMatches)
        tiles << PosterTile{m.name, m.stream_icon, {}, -1, QStringLiteral("movie")};
    m_movieResults->setTiles(tiles);
    tiles.clear();
    for (const SeriesStream &s : m_seriesMatches)
        tiles << PosterTile{s.name, s.cover, {}, -1, QStringLiteral("tv")};
    m_seriesResults->setTiles(tiles);
    tiles.clear();
    for (const LiveChannel &c : m_channelMatches)
        tiles << PosterTile{c.name, c.stream_icon, {}, -1, QStringLiteral("tv")};
    m_channelResults->setTiles(tiles);
    emit resultsChanged();
}

void SearchScreen::_selectType(int kind)
{
    // Kinds out of range are ignored, which keeps m_kind a valid index into kKindTexts.
    if (kind < Filmes || kind > Radio)
        return;
    m_kind = kind;
    // Switching kind clears the query and all three models. resultsChanged is emitted before
    // kindChanged.
    _onSearch(QString());
    emit kindChanged();
    // Focus waits fieldFocusDelayMs. A new selection within that time restarts the wait.
    m_focusTimer.start(m_timings.fieldFocusDelayMs);
}

void SearchScreen::openResult(int index)
{
    const TitleOpener &open = m_s.opener;
    switch (m_kind) {
    case Filmes:
        // A movie opens only when the index lies within the current matches and the opener has a
        // movie callback. Otherwise the call does nothing.
        if (index >= 0 && index < m_movieMatches.size() && open.openMovie) {
            const VodStream &m = m_movieMatches.at(index);
            open.openMovie(m, StreamAddress::movie(m_line, m), {});
        }
        return;
    case Series:
        if (index >= 0 && index < m_seriesMatches.size())
            m_s.navigator.push(std::make_unique<SearchSeriesDetail>(m_s, m_seriesMatches.at(index)));
        return;
    default:
        // A channel or station plays in the full-screen player, which knows a live address by its form.
        if (index >= 0 && index < m_channelMatches.size() && open.playFullscreen) {
            const LiveChannel &c = m_channelMatches.at(index);
            qInfo().noquote() << QStringLiteral("[SEARCH] play live ") + QString::number(c.stream_id);
            open.playFullscreen(StreamAddress::live(m_line, c.stream_id), c.name, QString(), 0, {});
        }
        return;
    }
}
