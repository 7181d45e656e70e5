/*
 * Loads the series catalogue and its categories, then narrows them for a grid and a category
 * column by kid-mode rules, the selected category, search text and sort order. _loadAll fetches
 * everything once and builds per-catalogue indexes. After that, a keystroke or sort change runs
 * only filterRows. A category change runs the full _applyFilter, while a follow toggle or a
 * cleared badge rebuilds only the category entries and the grid's bookmark and new-episode marks.
 * Coroutine methods check after each await that the browser still exists and was not disposed.
 * m_generation rises on each search, sort or category change and is exposed as gridGeneration.
 */
#include "series_browser.h"

#include "log/guarded_task.h"
#include "save_failure_notice.h"
#include "api/xtream_service.h"
#include "data/following_service.h"
#include "log/console.h"
#include "pin_dialog_host.h"

#include <QPointer>
#include <QSet>

#include <algorithm>
#include <numeric>

// Both models are children of the browser, so Qt deletes them with it.
SeriesBrowser::SeriesBrowser(SeriesServices services, QObject *parent)
    : QObject(parent),
      m_s(services),
      m_categoryModel(new SeriesCategoryModel(this)),
      m_gridModel(new SeriesGridModel(this))
{
}

// The followed ids are read before any await. Both fetch tasks are created before the first
// co_await, so the series request does not wait for the categories to arrive.
QCoro::Task<> SeriesBrowser::_loadAll()
{
    QPointer<SeriesBrowser> self(this);
    m_loading = true;
    emit loadingChanged();
    m_following = m_s.following.getFollowing();
    auto categoriesTask = m_s.xtream.getSeriesCategories();
    auto seriesTask = m_s.xtream.getSeries();
    const QList<SeriesCategory> categories = co_await std::move(categoriesTask);
    const QList<SeriesStream> series = co_await std::move(seriesTask);
    // After the awaits, the browser may have been deleted (self becomes null) or disposed (m_alive
    // false). Returning here leaves loading set and touches no member.
    if (!self || !m_alive)
        co_return;
    m_config = m_s.parental.loadConfig();
    QList<SeriesFollowInfo> followed;
    const QSet<qint64> ids(m_following.begin(), m_following.end());
    for (const SeriesStream &s : series)
        if (ids.contains(s.series_id))
            followed << SeriesFollowInfo{s.series_id, s.last_modified};
    // Only followed series that are present in the catalogue are passed, each with its
    // last_modified, to compute which ones have newer episodes.
    const QMap<qint64, bool> fresh = m_s.following.getNewEpisodesMap(followed);

    m_categories.clear();
    // In kid mode, only allowed categories enter the column. Series of dropped categories stay in
    // m_all and are hidden later by filterRows.
    for (const SeriesCategory &c : categories)
        if (!m_config->kidModeEnabled || m_config->isKidAllowed(c.category_id, c.category_name))
            m_categories << c;
    m_all = series;
    indexCatalogue();
    m_shown = m_byRecent;
    m_new = fresh;
    m_loading = false;
    emit loadingChanged();
    _applyFilter();
    consoleLine(QStringLiteral("[SERIES] loaded ") + QString::number(m_all.size()) + QStringLiteral(" series"));
}

// Rows first, then category entries, then marks, and filterChanged last, so every property
// notified by filterChanged reads the new state.
void SeriesBrowser::_applyFilter()
{
    filterRows();
    rebuildCategories();
    publishMarks();
    emit filterChanged();
}

// Example: query "Lost" becomes needle "lost", and the substring index sets hits[i] for each
// matching catalogue position i. With an empty query, hits stays empty and no text test is
// applied. The kid-mode allowed set is built from m_categories, which _loadAll already narrowed.
void SeriesBrowser::filterRows()
{
    QSet<QString> allowed;
    const bool kid = m_config && m_config->kidModeEnabled;
    if (kid)
        for (const SeriesCategory &c : std::as_const(m_categories))
            allowed.insert(c.category_id);
    const QSet<qint64> followed(m_following.begin(), m_following.end());
    const QString needle = m_query.toLower();
    std::vector<char> hits;
    if (!needle.isEmpty()) {
        hits.assign(size_t(m_all.size()), 0);
        m_names.mark(needle.toUtf8(), hits);
    }

    std::vector<int> out;
    out.reserve(m_all.size());
    // The catalogue in the chosen order already: the pass keeps the rows it meets, and sorts nothing.
    for (const int i : m_sort == QLatin1String("name") ? m_byName : m_byRecent) {
        const SeriesStream &s = m_all.at(i);
        if (!m_selected) {
            if (kid && !allowed.contains(s.category_id))
                continue;
        } else if (followingSelected()) {
            if (!followed.contains(s.series_id) || (kid && !allowed.contains(s.category_id)))
                continue;
        } else if (s.category_id != m_selected->category_id) {
            continue;
        }
        if (!hits.empty() && !hits[size_t(i)])
            continue;
        out.push_back(i);
    }
    m_shown = std::move(out);
    m_gridModel->reset(&m_all, m_shown);
}

// Example of the orders: catalogue positions 0, 1, 2 with last_modified 5, 9, 5 give m_byRecent 1,
// 0, 2. stable_sort keeps catalogue order among ties. The name order compares QString by UTF-16
// code units, so it is case-sensitive.
void SeriesBrowser::indexCatalogue()
{
    m_perCategory.clear();
    std::vector<QString> lowerNames;
    lowerNames.reserve(size_t(m_all.size()));
    for (const SeriesStream &s : std::as_const(m_all)) {
        lowerNames.push_back(s.name.toLower());
        m_perCategory[s.category_id] += 1;
    }
    m_names = SubstringIndex(lowerNames);
    const auto &all = m_all;
    m_byRecent.resize(size_t(m_all.size()));
    std::iota(m_byRecent.begin(), m_byRecent.end(), 0);
    // Copied before either sort, so both orders start from catalogue order.
    m_byName = m_byRecent;
    std::stable_sort(m_byRecent.begin(), m_byRecent.end(),
                     [&](int a, int b) { return all.at(a).last_modified > all.at(b).last_modified; });
    std::stable_sort(m_byName.begin(), m_byName.end(), [&](int a, int b) { return all.at(a).name < all.at(b).name; });
}

void SeriesBrowser::rebuildCategories()
{
    QList<SeriesCategoryModel::Entry> entries;
    entries << SeriesCategoryModel::Entry{QString(), QStringLiteral("Todos"), int(m_all.size()), 0};
    const QSet<qint64> followed(m_following.begin(), m_following.end());
    int followedFound = 0;
    int withNew = 0;
    for (const SeriesStream &s : std::as_const(m_all)) {
        if (followed.contains(s.series_id)) {
            ++followedFound;
            if (m_new.value(s.series_id, false))
                ++withNew;
        }
    }
    entries << SeriesCategoryModel::Entry{QString::fromLatin1(kFollowingId), QStringLiteral("⏰ A Seguir"), followedFound,
                                          withNew};
    for (const SeriesCategory &c : std::as_const(m_categories))
        entries << SeriesCategoryModel::Entry{c.category_id, c.category_name, m_perCategory.value(c.category_id), 0};
    m_categoryModel->reset(entries, m_selected ? m_selected->category_id : QString());
}

void SeriesBrowser::publishMarks()
{
    m_gridModel->setMarks(QSet<qint64>(m_following.begin(), m_following.end()), m_new);
}

bool SeriesBrowser::followingSelected() const
{
    return m_selected && m_selected->category_id == QLatin1String(kFollowingId);
}

int SeriesBrowser::selectedEntry() const
{
    const QString id = m_selected ? m_selected->category_id : QString();
    const auto &entries = m_categoryModel->entries();
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).id == id)
            return i;
    return 0;
}

QString SeriesBrowser::headerTitle() const
{
    return m_selected ? m_selected->category_name : QStringLiteral("Séries");
}

QString SeriesBrowser::searchHint() const
{
    return m_selected ? QStringLiteral("Pesquisar em ") + m_selected->category_name + QStringLiteral("...")
                      : QStringLiteral("Pesquisar séries...");
}

QString SeriesBrowser::sortLabel() const
{
    return m_sort == QLatin1String("name") ? QStringLiteral("A-Z") : QStringLiteral("Recentes");
}

QString SeriesBrowser::emptyText() const
{
    return followingSelected() ? QStringLiteral("Ainda não estás a seguir nenhuma série")
                               : QStringLiteral("Nenhuma série encontrada");
}

QString SeriesBrowser::emptyIcon() const
{
    return followingSelected() ? QStringLiteral("bookmark_border") : QStringLiteral("video_library");
}

// Only the rows change; category counts and marks do not depend on the text.
void SeriesBrowser::_searchSeries(const QString &text)
{
    m_query = text;
    ++m_generation;
    filterRows();
    emit filterChanged();
}

// Any key other than "name" is stored as "recent".
void SeriesBrowser::setSort(const QString &key)
{
    m_sort = key == QLatin1String("name") ? key : QStringLiteral("recent");
    ++m_generation;
    filterRows();
    emit filterChanged();
}

// The PIN is skipped for the following pseudo-category and while no parental config is loaded. If
// the dialog is refused, or the browser is gone or disposed by then, nothing changes.
QCoro::Task<> SeriesBrowser::_selectCategory(std::optional<SeriesCategory> category)
{
    QPointer<SeriesBrowser> self(this);
    if (category && category->category_id != QLatin1String(kFollowingId) && m_config
        && m_s.parental.requiresPin(*m_config, category->category_id, category->category_name)) {
        const bool confirmed = co_await m_s.pin.showPinDialog(
            QStringLiteral("\"") + category->category_name + QStringLiteral("\" está protegida por PIN parental."),
            QStringLiteral("Categoria protegida"));
        if (!self || !m_alive || !confirmed)
            co_return;
        m_s.parental.unlockSession(category->category_id);
    }
    // A new category empties the search text, and searchCleared lets the view clear its field to
    // match.
    m_selected = category;
    m_query.clear();
    emit searchCleared();
    emit categorySelected();
    ++m_generation;
    _applyFilter();
}

// The followed list is reloaded from the service even when saving fails, so bookmarks show what is
// stored.
void SeriesBrowser::_toggleFollowing(qint64 seriesId)
{
    if (!m_s.following.toggleFollowing(seriesId))
        SaveFailureNotice::report();
    m_following = m_s.following.getFollowing();
    consoleLine(QStringLiteral("[SERIES] following ") + QString::number(seriesId) + QStringLiteral(": ")
                + (isFollowed(seriesId) ? QStringLiteral("on") : QStringLiteral("off")));
    // The shown list waits for the next filter pass: an unfollowed series stays in "A Seguir" until then.
    rebuildCategories();
    publishMarks();
    emit followingChanged();
}

// Unknown or already-cleared ids return early without any rebuild. The change lives only in m_new.
void SeriesBrowser::clearNew(qint64 seriesId)
{
    if (!m_new.value(seriesId, false))
        return;
    m_new[seriesId] = false;
    rebuildCategories();
    publishMarks();
}

void SeriesBrowser::entryActivated(int entry)
{
    const auto &entries = m_categoryModel->entries();
    if (entry < 0 || entry >= entries.size())
        return;
    const SeriesCategoryModel::Entry e = entries.at(entry);
    if (e.id.isEmpty())
        launchGuarded(_selectCategory(std::nullopt), this);
    else
        launchGuarded(_selectCategory(SeriesCategory{e.id, e.name}), this);
}

// Rows index m_shown, so out-of-range rows from a stale view are ignored.
void SeriesBrowser::followClicked(int row)
{
    if (row >= 0 && size_t(row) < m_shown.size())
        _toggleFollowing(shownAt(row).series_id);
}

void SeriesBrowser::tileActivated(int row)
{
    if (row >= 0 && size_t(row) < m_shown.size())
        emit seriesChosen(shownAt(row));
}
