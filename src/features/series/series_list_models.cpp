/*
 * Qt list models for the series screens: the grid of shown series, the category column and a
 * season's episode rows. The grid reads series through positions into a catalogue the caller
 * keeps, and m_rows holds the row count the views were last told. The category model changes data
 * in place while the ids stay the same. The episode model resets whole and maps watched progress
 * by history id.
 */
#include "series_list_models.h"

#include "series_episodes.h"

#include "data/watch_history_service.h"

void SeriesGridModel::reset(const QList<SeriesStream> *catalogue, std::vector<int> shown)
{
    m_catalogue = catalogue;
    m_shown = std::move(shown);
    const int rows = int(m_shown.size());
    // Example: going from 12 shown to 8 removes rows 8 to 11, and going from 8 to 12 inserts rows
    // 8 to 11. m_rows is updated between begin and end so rowCount matches what the views are
    // told.
    if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    } else if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
    // Kept rows may now point at other series, so every row is marked changed with all roles.
    if (m_rows > 0)
        emit dataChanged(index(0), index(m_rows - 1));
}

void SeriesGridModel::setMarks(QSet<qint64> followed, QMap<qint64, bool> newEpisodes)
{
    m_followed = std::move(followed);
    m_new = std::move(newEpisodes);
    // Only the two mark roles are named, so delegates refresh just those.
    if (m_rows > 0)
        emit dataChanged(index(0), index(m_rows - 1), {IsNewRole, FollowedRole});
}

int SeriesGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant SeriesGridModel::data(const QModelIndex &index, int role) const
{
    // A row beyond either count, or a position outside the catalogue, gives an empty value instead
    // of a read past the list.
    if (!index.isValid() || !m_catalogue || index.row() >= m_rows || size_t(index.row()) >= m_shown.size())
        return {};
    const int at = m_shown[size_t(index.row())];
    if (at < 0 || at >= m_catalogue->size())
        return {};
    const SeriesStream &s = m_catalogue->at(at);
    switch (role) {
    case NameRole: return s.name;
    case CoverRole: return s.cover;
    // A series missing from the map counts as not new.
    case IsNewRole: return m_new.value(s.series_id, false);
    case FollowedRole: return m_followed.contains(s.series_id);
    case SeriesIdRole: return s.series_id;
    default: return {};
    }
}

QHash<int, QByteArray> SeriesGridModel::roleNames() const
{
    return {{NameRole, "name"}, {CoverRole, "cover"}, {IsNewRole, "isNew"}, {FollowedRole, "followed"},
            {SeriesIdRole, "seriesId"}};
}

void SeriesCategoryModel::reset(QList<Entry> entries, const QString &selectedId)
{
    // Counts and badges change in place, so a focused entry keeps its focus.
    bool sameRows = entries.size() == m_entries.size();
    // Rows count as the same only when the sizes match and every id matches in order; only then is
    // the data changed in place.
    for (int i = 0; sameRows && i < entries.size(); ++i)
        sameRows = entries.at(i).id == m_entries.at(i).id;
    if (sameRows) {
        m_entries = std::move(entries);
        m_selected = selectedId;
        if (!m_entries.isEmpty())
            emit dataChanged(index(0), index(int(m_entries.size()) - 1));
        return;
    }
    // Any other change of entries resets the whole model.
    beginResetModel();
    m_entries = std::move(entries);
    m_selected = selectedId;
    endResetModel();
}

void SeriesCategoryModel::setSelected(const QString &selectedId)
{
    m_selected = selectedId;
    if (!m_entries.isEmpty())
        emit dataChanged(index(0), index(int(m_entries.size()) - 1), {SelectedRole});
}

int SeriesCategoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant SeriesCategoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry &e = m_entries.at(index.row());
    switch (role) {
    case NameRole: return e.name;
    case CountRole: return e.count;
    case BadgeRole: return e.badge;
    // Selection is computed per row from the id, so setSelected only has to refresh this one role.
    case SelectedRole: return e.id == m_selected;
    case CategoryIdRole: return e.id;
    default: return {};
    }
}

QHash<int, QByteArray> SeriesCategoryModel::roleNames() const
{
    return {{NameRole, "name"}, {CountRole, "count"}, {BadgeRole, "badge"}, {SelectedRole, "selected"},
            {CategoryIdRole, "categoryId"}};
}

void EpisodeRowModel::reset(QList<Episode> episodes, qint64 seriesId, QHash<QString, double> progress)
{
    // Always a full reset, because the new season's list replaces the old one entirely.
    beginResetModel();
    m_episodes = std::move(episodes);
    m_seriesId = seriesId;
    m_progress = std::move(progress);
    endResetModel();
}

int EpisodeRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_episodes.size());
}

QVariant EpisodeRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_episodes.size())
        return {};
    const Episode &e = m_episodes.at(index.row());
    switch (role) {
    case NumberRole: return e.episode_num;
    case TitleRole: return SeriesEpisodes::title(e);
    case DurationRole: return e.info.duration;
    case ProgressRole: {
        // The key is built from series id, season and number; a missing key gives 0. Fractions at
        // or below 0.01 become 0, so 0.005 hides the bar and 0.2 shows it.
        const double p = m_progress.value(episodeHistoryId(m_seriesId, e.season, e.episode_num), 0.0);
        return p > kProgressShownAbove ? p : 0.0;
    }
    default: return {};
    }
}

QHash<int, QByteArray> EpisodeRowModel::roleNames() const
{
    return {{NumberRole, "number"}, {TitleRole, "title"}, {DurationRole, "duration"}, {ProgressRole, "progress"}};
}
