/*
 * Drives the series panel shown in place of the grid. Opening a series clears the panel at once,
 * fetches the detail, then fills the seasons, episode rows and watched share. Each open and each
 * close bumps m_generation, so a fetch that finishes after a later open or a close is dropped.
 * dispose clears m_alive to the same end. A chosen row pauses live TV and pushes the episode
 * player with the whole series as its playlist.
 */
#include "series_panel.h"

#include "episode_player_screen.h"

#include "api/xtream_service.h"
#include "data/following_service.h"
#include "data/watch_history_service.h"
#include "live_tv_controller.h"
#include "log/console.h"

#include <QPointer>

#include <algorithm>

SeriesPanel::SeriesPanel(SeriesServices services, std::function<bool(qint64)> isFollowed,
                         std::function<void(qint64)> toggle, QObject *parent)
    : QObject(parent),
      m_s(services),
      m_isFollowed(std::move(isFollowed)),
      m_toggle(std::move(toggle)),
      m_rows(new EpisodeRowModel(this))
{
}

QCoro::Task<> SeriesPanel::_openSeriesDetail(SeriesStream series)
{
    QPointer<SeriesPanel> self(this);
    // Captured before the await; a later open or close changes m_generation, and this result is
    // then discarded.
    const int generation = ++m_generation;
    m_s.following.markAsSeen(series.series_id);
    m_series = series;
    m_loading = true;
    m_detail = SeriesDetail::empty();
    m_progress.clear();
    m_seasons.clear();
    m_selectedSeason = 0;
    // Rows and detail are emptied before the fetch, so the previous series never shows under the
    // new name.
    m_rows->reset({}, series.series_id, {});
    emit seriesChanged();
    emit detailChanged();
    emit followedChanged();
    emit focusBackRequested();

    SeriesDetail detail = co_await m_s.xtream.getSeriesDetail(series.series_id);
    if (!self || !m_alive || generation != m_generation)
        co_return;
    // Only history ids of this series match. Example: series 42 keeps "42_…" entries and skips
    // "421_…".
    const QString prefix = QString::number(series.series_id) + QLatin1Char('_');
    QHash<QString, double> progress;
    for (const WatchHistoryItem &item : m_s.history.getHistory()) {
        // Entries with zero duration are skipped so there is no division by zero. The fraction is
        // clamped to 0..1, so 1200 s of 2400 s gives 0.5 and a position past the end gives 1.
        if (item.type == WatchItemType::episode && item.id.startsWith(prefix) && item.durationSeconds != 0)
            progress.insert(item.id,
                            std::clamp(double(item.positionSeconds) / double(item.durationSeconds), 0.0, 1.0));
    }
    m_detail = std::move(detail);
    m_loading = false;
    m_progress = std::move(progress);
    m_seasons = SeriesEpisodes::seasonsInTextOrder(m_detail);
    // Every open starts on the first season in text order.
    m_selectedSeason = 0;
    showSeason();
    emit detailChanged();
    emit selectedSeasonChanged();
    consoleLine(QStringLiteral("[SERIES] panel ") + QString::number(series.series_id) + QStringLiteral(" with ")
                + QString::number(m_seasons.size()) + QStringLiteral(" seasons"));
}

void SeriesPanel::close()
{
    if (!m_series)
        return;
    // Bumped so that a fetch still in flight is dropped when it returns.
    ++m_generation;
    m_series.reset();
    m_detail = SeriesDetail::empty();
    m_loading = false;
    m_seasons.clear();
    m_rows->reset({}, 0, {});
    emit seriesChanged();
    emit detailChanged();
}

QStringList SeriesPanel::seasonTabs() const
{
    QStringList tabs;
    for (const QString &key : m_seasons)
        tabs << QStringLiteral("Temporada ") + key;
    return tabs;
}

void SeriesPanel::showSeason()
{
    const QString key = m_seasons.value(m_selectedSeason);
    // Progress is passed along so the rows can show the watched bar.
    m_rows->reset(key.isNull() ? QList<Episode>{} : m_detail.episodesOf(key), m_series ? m_series->series_id : 0,
                  m_progress);
}

void SeriesPanel::selectSeason(int index)
{
    if (index < 0 || index >= m_seasons.size() || index == m_selectedSeason)
        return;
    m_selectedSeason = index;
    showSeason();
    emit selectedSeasonChanged();
}

void SeriesPanel::playRow(int row)
{
    const QList<Episode> &rows = m_rows->episodes();
    if (row >= 0 && row < rows.size())
        _playEpisode(rows.at(row));
}

void SeriesPanel::followClicked()
{
    // The panel does not change followed itself; it refreshes when followingChanged is called.
    if (m_series)
        m_toggle(m_series->series_id);
}

void SeriesPanel::_playEpisode(const Episode &episode)
{
    if (!m_series)
        return;
    // Live TV pauses first, and episodeOpened goes out with the same args before the push.
    m_s.live.pause();
    const EpisodePlayerArgs args = EpisodePlayerArgs::make(*m_series, SeriesEpisodes::playlist(m_detail), episode,
                                                           m_s.xtream.credentials());
    emit episodeOpened(args);
    m_s.navigator.push(std::make_unique<EpisodePlayerScreen>(m_s, args));
}
