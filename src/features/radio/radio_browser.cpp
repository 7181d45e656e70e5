/*
 * Loads live categories and channels for radio, keeping only the categories whose names mention
 * radio or music when any exist, and serves them to QML through two list models. The station model
 * reads through m_displayed, a list of indexes into m_stations, so search and category selection
 * only rebuild that index list. Selecting a category may wait on a parental PIN dialog, and the
 * coroutines check a QPointer and m_alive after each await. Favorite and current-station changes
 * refresh only those roles on the existing rows.
 */
#include "radio_browser.h"

#include "log/guarded_task.h"
#include "save_failure_notice.h"
#include "api/xtream_service.h"
#include "data/favorites_service.h"
#include "pin_dialog_host.h"

#include <QPointer>

// ------------------------------------------------------------------ list models

RadioCategoryListModel::RadioCategoryListModel(RadioBrowser &browser) : QAbstractListModel(&browser), m_browser(browser) {}

int RadioCategoryListModel::rowCount(const QModelIndex &parent) const
{
    // Row 0 is the synthetic "Todas" entry, so there is one row more than there are categories,
    // and category i sits at row i + 1.
    return parent.isValid() ? 0 : int(m_browser.categories().size()) + 1;
}

QVariant RadioCategoryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const bool all = index.row() == 0;
    switch (role) {
    case NameRole: return all ? QStringLiteral("Todas") : m_browser.categories().at(index.row() - 1).category_name;
    case CountRole: return all ? m_browser.allCount() : m_browser.countIn(m_browser.categories().at(index.row() - 1).category_id);
    case AllRole: return all;
    case CategoryIdRole: return all ? QString() : m_browser.categories().at(index.row() - 1).category_id;
    default: return {};
    }
}

QHash<int, QByteArray> RadioCategoryListModel::roleNames() const
{
    return {{NameRole, "name"}, {CountRole, "count"}, {AllRole, "all"}, {CategoryIdRole, "categoryId"}};
}

void RadioCategoryListModel::reset()
{
    // An empty reset pair: the browser has already replaced its data, so views simply read
    // everything again.
    beginResetModel();
    endResetModel();
}

RadioStationListModel::RadioStationListModel(RadioBrowser &browser) : QAbstractListModel(&browser), m_browser(browser) {}

int RadioStationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_browser.displayedCount();
}

QVariant RadioStationListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const LiveChannel &s = m_browser.displayedAt(index.row());
    switch (role) {
    case StreamIdRole: return s.stream_id;
    case NameRole: return s.name;
    case ArtRole: return s.stream_icon;
    case FavoriteRole: return m_browser.isFavorite(s.stream_id);
    case CurrentRole: return m_browser.isCurrent(s.stream_id);
    default: return {};
    }
}

QHash<int, QByteArray> RadioStationListModel::roleNames() const
{
    return {{StreamIdRole, "streamId"}, {NameRole, "name"}, {ArtRole, "art"}, {FavoriteRole, "favorite"},
            {CurrentRole, "current"}};
}

void RadioStationListModel::reset()
{
    beginResetModel();
    endResetModel();
}

void RadioStationListModel::refresh()
{
    // Only the favorite and current roles are signalled, across all rows; with no rows there is no
    // valid range, so nothing is emitted.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {FavoriteRole, CurrentRole});
}

// ------------------------------------------------------------------ the browser

RadioBrowser::RadioBrowser(Services services, QObject *parent)
    : QObject(parent), m_s(services), m_categoryRows(new RadioCategoryListModel(*this)),
      m_stationRows(new RadioStationListModel(*this))
{
}

bool RadioBrowser::isRadioCategoryName(const QString &name)
{
    // Case-insensitive substring match; e.g. "Rádios FM" lowers to "rádios fm", which contains
    // "rádio". The accented words go through fromUtf8 so they compare correctly.
    const QString lower = name.toLower();
    for (const char *word : {"radio", "rádio", "music", "música"}) {
        if (lower.contains(QString::fromUtf8(word)))
            return true;
    }
    return false;
}

QString RadioBrowser::headerTitle() const
{
    return m_open ? m_open->category_name : QStringLiteral("Rádio");
}

QCoro::Task<> RadioBrowser::_loadAll()
{
    QPointer<RadioBrowser> self(this);
    // Favorites are read before the awaits and applied together with the lists.
    const QList<qint64> favorites = m_s.favorites.getFavorites();
    auto categoriesTask = m_s.xtream.getLiveCategories();
    auto channelsTask = m_s.xtream.getLiveChannels();
    QList<LiveCategory> categories = co_await std::move(categoriesTask);
    QList<LiveChannel> channels = co_await std::move(channelsTask);
    // The browser may be destroyed or disposed while waiting; nothing is written in that case.
    if (!self || !m_alive)
        co_return;
    const ParentalConfig config = m_s.parental.loadConfig();

    QList<LiveCategory> radio;
    for (const LiveCategory &c : std::as_const(categories)) {
        if (isRadioCategoryName(c.category_name))
            radio << c;
    }
    // With no radio-like category, every category and channel is kept; otherwise only channels in
    // a radio category remain.
    if (radio.isEmpty()) {
        m_categories = std::move(categories);
        m_stations = std::move(channels);
    } else {
        QSet<QString> ids;
        for (const LiveCategory &c : std::as_const(radio))
            ids.insert(c.category_id);
        m_stations.clear();
        for (const LiveChannel &s : std::as_const(channels)) {
            if (ids.contains(s.category_id))
                m_stations << s;
        }
        m_categories = std::move(radio);
    }
    // m_lowered stays index-parallel to m_stations, so search matches lowercase names without
    // lowering them on every query.
    m_lowered.clear();
    m_lowered.reserve(m_stations.size());
    m_countByCategory.clear();
    for (const LiveChannel &s : std::as_const(m_stations)) {
        m_lowered << s.name.toLower();
        ++m_countByCategory[s.category_id];
    }
    m_favorites = QSet<qint64>(favorites.cbegin(), favorites.cend());
    m_config = config;
    m_categoryRows->reset();
    // The first display is every station in order: indexes 0 to n-1.
    QList<int> all(m_stations.size());
    for (int i = 0; i < int(all.size()); ++i)
        all[i] = i;
    m_displayed = std::move(all);
    m_stationRows->reset();
    m_loading = false;
    emit loadingChanged();
    emit listChanged();
}

QList<int> RadioBrowser::stationsOf(const std::optional<LiveCategory> &c) const
{
    QList<int> out;
    for (int i = 0; i < int(m_stations.size()); ++i) {
        // An empty optional selects every station.
        if (!c || m_stations.at(i).category_id == c->category_id)
            out << i;
    }
    return out;
}

void RadioBrowser::setDisplayed(QList<int> displayed)
{
    m_displayed = std::move(displayed);
    ++m_generation;
    m_stationRows->reset();
    emit listChanged();
}

QCoro::Task<> RadioBrowser::_selectCategory(std::optional<LiveCategory> c)
{
    QPointer<RadioBrowser> self(this);
    // A PIN is asked for only for a real category, once the config is loaded, and when the
    // parental rules require it.
    if (c && m_config && m_s.parental.requiresPin(*m_config, c->category_id, c->category_name)) {
        auto dialog = m_s.pin.showPinDialog(QStringLiteral("\"") + c->category_name
                                                + QStringLiteral("\" está protegida por PIN parental."),
                                            QStringLiteral("Categoria protegida"));
        const bool confirmed = co_await std::move(dialog);
        // A cancelled dialog leaves the open category and the list as they were.
        if (!self || !m_alive || !confirmed)
            co_return;
        m_s.parental.unlockSession(c->category_id);
    }
    m_open = c;
    // Choosing a category clears any search.
    m_query.clear();
    setDisplayed(stationsOf(c));
}

void RadioBrowser::_searchChannels(const QString &text)
{
    m_query = text;
    // An empty search goes back to the open category's stations.
    if (text.isEmpty()) {
        setDisplayed(stationsOf(m_open));
        return;
    }
    const QString needle = text.toLower();
    QList<int> found;
    // Search scans every station, not only the open category; e.g. "jazz" matches "Smooth Jazz
    // FM".
    for (int i = 0; i < int(m_lowered.size()); ++i) {
        if (m_lowered.at(i).contains(needle))
            found << i;
    }
    setDisplayed(std::move(found));
}

void RadioBrowser::_toggleFavorite(qint64 streamId)
{
    // The set is read again from the service even when the toggle fails, so the rows follow the
    // service's list either way.
    if (!m_s.favorites.toggleFavorite(streamId))
        SaveFailureNotice::report();
    const QList<qint64> ids = m_s.favorites.getFavorites();
    m_favorites = QSet<qint64>(ids.cbegin(), ids.cend());
    m_stationRows->refresh();
    emit favoritesChanged();
}

void RadioBrowser::setCurrent(std::optional<qint64> streamId)
{
    // The same id, or both empty, does nothing and avoids a refresh.
    if (streamId == m_current)
        return;
    m_current = streamId;
    m_stationRows->refresh();
}

QList<LiveChannel> RadioBrowser::displayedStations() const
{
    QList<LiveChannel> out;
    out.reserve(m_displayed.size());
    for (int i : m_displayed)
        out << m_stations.at(i);
    return out;
}

int RadioBrowser::displayedIndexOf(qint64 streamId) const
{
    for (int row = 0; row < int(m_displayed.size()); ++row) {
        // The result is the row in the displayed list, not the index in m_stations; -1 when the
        // station is not shown.
        if (m_stations.at(m_displayed.at(row)).stream_id == streamId)
            return row;
    }
    return -1;
}

void RadioBrowser::categoryActivated(int row)
{
    // Row 0 is "Todas", and category rows are offset by one to match the category model;
    // out-of-range rows are ignored.
    if (row == 0)
        launchGuarded(_selectCategory(std::nullopt), this);
    else if (row > 0 && row <= int(m_categories.size()))
        launchGuarded(_selectCategory(m_categories.at(row - 1)), this);
}

void RadioBrowser::backToCategories()
{
    launchGuarded(_selectCategory(std::nullopt), this);
}

void RadioBrowser::stationActivated(int row)
{
    // Rows outside the displayed list are ignored.
    if (row >= 0 && row < displayedCount())
        emit stationChosen(displayedAt(row));
}
