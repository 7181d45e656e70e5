/*
 * Loads one series' detail the first time its screen opens, shows one season's episodes in the row
 * model, and pushes a player for the chosen episode. opened starts _load; _load fetches the
 * detail, finds the requested episode and its season, selects that season's tab and reports that
 * loading is done. The view then calls frameDrawn, which plays the found episode once, and
 * rowFocused, which ends the first-row focus request. m_alive, cleared by closing, keeps a load
 * that finishes after the screen closed from touching it. SeriesLauncher pushes this screen or the
 * episode player onto the navigator.
 */
#include "series_detail_wrapper.h"

#include "episode_player_screen.h"
#include "log/guarded_task.h"
#include "series_episodes.h"

#include "api/xtream_service.h"
#include "live_tv_controller.h"

#include <QPointer>

SeriesDetailWrapper::SeriesDetailWrapper(SeriesServices services, SeriesStream series,
                                         std::optional<QString> episodeId, QObject *parent)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Series/SeriesDetailScreen.qml")), parent),
      m_s(services),
      m_series(std::move(series)),
      m_episodeId(std::move(episodeId)),
      m_rows(new EpisodeRowModel(this))
{
}

void SeriesDetailWrapper::opened()
{
    // opened may be called more than once; m_started makes the fetch happen only on the first
    // call.
    if (m_started)
        return;
    m_started = true;
    launchGuarded(_load(), this);
}

QCoro::Task<> SeriesDetailWrapper::_load()
{
    // The await can outlive this object; afterwards the QPointer tells whether it was destroyed,
    // and m_alive tells whether the screen was closed.
    QPointer<SeriesDetailWrapper> self(this);
    // Read before the await, so every episode address on this screen uses the line in force when
    // loading started.
    m_line = m_s.xtream.credentials();
    SeriesDetail detail = co_await m_s.xtream.getSeriesDetail(m_series.series_id);
    if (!self || !m_alive)
        co_return;
    if (m_episodeId) {
        // Seasons are searched in the detail's own order, and the first episode with the id stops
        // both loops. When none matches, m_target stays empty and nothing starts.
        for (const auto &[key, episodes] : std::as_const(detail.episodes)) {
            for (const Episode &e : episodes) {
                if (e.id == *m_episodeId) {
                    m_target = e;
                    m_targetSeason = key;
                    break;
                }
            }
            if (m_target)
                break;
        }
    }
    m_detail = std::move(detail);
    m_seasons = SeriesEpisodes::seasonsInTextOrder(m_detail);
    // The target's season becomes the selected tab. If that key is not in m_seasons, indexOf gives
    // -1 and max turns it into 0. Example: with seasons "1", "10", "2" and the target in "2",
    // index 2 is selected.
    m_selectedSeason = m_targetSeason ? std::max<int>(0, int(m_seasons.indexOf(*m_targetSeason))) : 0;
    // Set before the signals because firstRowFocusPending reads it.
    m_loading = false;
    showSeason();
    emit loadedChanged();
    emit selectedSeasonChanged();
    emit firstRowFocusPendingChanged();
    if (m_target)
        emit startPendingChanged();
}

void SeriesDetailWrapper::frameDrawn()
{
    // Only a found target plays. It is copied and cleared before playing, so a later frame does
    // not start it again.
    if (!m_target || !m_alive)
        return;
    const Episode target = *m_target;
    m_target.reset();
    emit startPendingChanged();
    _playEpisode(target);
}

void SeriesDetailWrapper::rowFocused()
{
    // Only the first focus counts, so the signal fires once.
    if (m_rowFocused)
        return;
    m_rowFocused = true;
    emit firstRowFocusPendingChanged();
}

bool SeriesDetailWrapper::hasEpisodes() const
{
    for (const auto &season : m_detail.episodes)
        if (!season.second.isEmpty())
            return true;
    return false;
}

QStringList SeriesDetailWrapper::seasonTabs() const
{
    QStringList tabs;
    for (const QString &key : m_seasons)
        tabs << QStringLiteral("Temporada ") + key;
    return tabs;
}

void SeriesDetailWrapper::showSeason()
{
    // value gives a null string when the index is past the list, for example when there are no
    // seasons, and the rows become empty. No progress is passed, so these rows never show a
    // watched bar.
    const QString key = m_seasons.value(m_selectedSeason);
    m_rows->reset(key.isNull() ? QList<Episode>{} : m_detail.episodesOf(key), m_series.series_id, {});
}

void SeriesDetailWrapper::selectSeason(int index)
{
    // Out-of-range indexes and the current tab are ignored, so reselecting a tab does not rebuild
    // the rows.
    if (index < 0 || index >= m_seasons.size() || index == m_selectedSeason)
        return;
    m_selectedSeason = index;
    showSeason();
    emit selectedSeasonChanged();
}

void SeriesDetailWrapper::playRow(int row)
{
    const QList<Episode> &rows = m_rows->episodes();
    if (row >= 0 && row < rows.size())
        _playEpisode(rows.at(row));
}

void SeriesDetailWrapper::closeScreen()
{
    // Pops only while this screen is on top, so a late call cannot pop another screen.
    if (navigator() && navigator()->current() == this)
        navigator()->pop();
}

QString SeriesDetailWrapper::subtitleFor(const Episode &episode)
{
    return SeriesEpisodes::label(episode) + QStringLiteral(" • ") + SeriesEpisodes::title(episode);
}

void SeriesDetailWrapper::_playEpisode(const Episode &episode)
{
    const QString address = SeriesEpisodes::address(m_line, episode);
    // With a fullScreenPlayer factory the episode plays on its own, titled with the series name
    // and subtitled e.g. "T1 E5 • Pilot". Otherwise the episode player gets the whole series as
    // its playlist.
    if (m_s.fullScreenPlayer) {
        m_s.navigator.push(m_s.fullScreenPlayer(address, m_series.name, subtitleFor(episode)));
        return;
    }
    m_s.navigator.push(std::make_unique<EpisodePlayerScreen>(
        m_s, EpisodePlayerArgs::make(m_series, SeriesEpisodes::playlist(m_detail), episode, m_line)));
}

void SeriesLauncher::openSeries(const SeriesStream &series, std::optional<QString> episodeId)
{
    m_s.navigator.push(std::make_unique<SeriesDetailWrapper>(m_s, series, std::move(episodeId)));
}

void SeriesLauncher::playEpisode(const EpisodePlayerArgs &args)
{
    // Live TV is paused before the player is pushed; openSeries does not pause it.
    m_s.live.pause();
    m_s.navigator.push(std::make_unique<EpisodePlayerScreen>(m_s, args));
}
