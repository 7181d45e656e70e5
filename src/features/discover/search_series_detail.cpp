/*
 * Backs the series screen opened from search. load() fetches the series detail once, sorts the
 * season keys as text and fills EpisodeRowsModel with the first season. selectSeason replaces the
 * rows with another season. playEpisode builds a subtitle and passes the episode's address to the
 * full-screen opener.
 */
#include "search_series_detail.h"

#include "api/stream_addresses.h"
#include "api/xtream_service.h"
#include "log/guarded_task.h"

#include <QPointer>

#include <algorithm>

QString EpisodeRowsModel::labelFor(const Episode &e)
{
    // An episode without a title gets a numbered label, so episode 3 becomes "Episódio 3".
    return e.title.isEmpty() ? QStringLiteral("Episódio ") + QString::number(e.episode_num) : e.title;
}

QVariant EpisodeRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_episodes.size())
        return {};
    const Episode &e = m_episodes.at(index.row());
    if (role == NumberRole)
        return QString::number(e.episode_num);
    if (role == LabelRole)
        return labelFor(e);
    return {};
}

QHash<int, QByteArray> EpisodeRowsModel::roleNames() const
{
    return {{NumberRole, "number"}, {LabelRole, "label"}};
}

void EpisodeRowsModel::setEpisodes(QList<Episode> episodes)
{
    // As in the poster model, countChanged is emitted only when the size differs.
    const bool countChanges = episodes.size() != m_episodes.size();
    beginResetModel();
    m_episodes = std::move(episodes);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

SearchSeriesDetail::SearchSeriesDetail(DiscoverServices services, SeriesStream series, QObject *parent)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Discover/SearchSeriesDetailView.qml")), parent),
      m_s(std::move(services)),
      m_series(std::move(series)),
      m_episodes(new EpisodeRowsModel(this))
{
    launchGuarded(load(), this);
}

SearchSeriesDetail::~SearchSeriesDetail()
{
    m_alive = false;
}

QStringList SearchSeriesDetail::seasonTabs() const
{
    QStringList tabs;
    for (const QString &k : m_seasons)
        tabs << QStringLiteral("Temporada ") + k;
    return tabs;
}

QCoro::Task<> SearchSeriesDetail::load()
{
    QPointer<SearchSeriesDetail> self(this);
    m_line = m_s.xtream.credentials();
    SeriesDetail detail = co_await m_s.xtream.getSeriesDetail(m_series.series_id);
    // This is checked after the await, since the screen may be popped and destroyed while the
    // request runs.
    if (!self || !self->m_alive)
        co_return;
    m_detail = std::move(detail);
    m_seasons = m_detail.seasonKeys();
    // A plain string sort, so the keys "1", "10" and "2" stay in that order.
    std::sort(m_seasons.begin(), m_seasons.end());
    m_loading = false;
    m_current = 0;
    // A series with no seasons shows an empty episode list, while m_current stays 0 with no tab to
    // match it.
    m_episodes->setEpisodes(m_seasons.isEmpty() ? QList<Episode>{} : m_detail.episodesOf(m_seasons.first()));
    emit loadedChanged();
    emit currentSeasonChanged();
}

void SearchSeriesDetail::selectSeason(int index)
{
    // Picking the tab that is already open does nothing, so the model is not reset for no reason.
    if (index < 0 || index >= m_seasons.size() || index == m_current)
        return;
    m_current = index;
    m_episodes->setEpisodes(m_detail.episodesOf(m_seasons.at(index)));
    emit currentSeasonChanged();
}

void SearchSeriesDetail::playEpisode(int index)
{
    if (index < 0 || index >= m_episodes->count() || !m_s.opener.playFullscreen)
        return;
    const Episode &e = m_episodes->episodes().at(index);
    // For example, season "2", episode 5 titled "Pilot" gives "T2 E5 • Pilot".
    const QString subtitle = QStringLiteral("T") + e.season + QStringLiteral(" E") + QString::number(e.episode_num)
                             + QStringLiteral(" • ") + e.title;
    m_s.opener.playFullscreen(StreamAddress::episode(m_line, e), m_series.name, subtitle, 0, {});
}

void SearchSeriesDetail::close()
{
    // The screen pops only when it is on top, so a late back press cannot pop some other screen.
    if (navigator() && navigator()->current() == this)
        navigator()->pop();
}
