/*
 * Loads the movie catalogue, indexes it once, and turns each change of category, search text or
 * sort into a new shown list of indices into the catalogue. setCatalogue builds the shared tables:
 * lower-cased names in a SubstringIndex, per-category counts, a category number per movie, and the
 * three sort orders. _applyFilter then builds m_shown from those tables, narrowing or restoring
 * earlier results where it can. The two list models hold no data of their own: the category model
 * reads categoryList() and countIn(), and the grid model reads shownAt() by row. After each pass
 * the browser calls reset() or refresh() on them and emits filterChanged.
 */
#include "movies_browser.h"

#include "api/stream_addresses.h"
#include "api/xtream_service.h"
#include "log/console.h"
#include "log/guarded_task.h"
#include "pin_dialog_host.h"
#include "platform/clock.h"

#include <QCoro/QCoroFuture>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
// The sort keys that sortLabel and orderFor recognise; any other key keeps the catalogue's own
// order and the label "Ordenar".
const QString kRecent = QStringLiteral("recent");
const QString kName = QStringLiteral("name");
const QString kOldest = QStringLiteral("oldest");
} // namespace

// ------------------------------------------------------------------ list models

MovieCategoryModel::MovieCategoryModel(MoviesBrowser &browser) : QAbstractListModel(&browser), m_browser(browser) {}

int MovieCategoryModel::rowCount(const QModelIndex &parent) const
{
    // Reads the browser's category list directly, so reset() must follow any replacement of that
    // list.
    return parent.isValid() ? 0 : int(m_browser.categoryList().size());
}

QVariant MovieCategoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const auto selected = m_browser.selectedCategory();
    const VodCategory &c = m_browser.categoryList().at(index.row());
    switch (role) {
    case IdRole: return c.category_id;
    case NameRole: return c.category_name;
    // Counts movies of the whole catalogue, not of the current filtered list.
    case CountRole: return m_browser.countIn(c.category_id);
    case SelectedRole: return selected && selected->category_id == c.category_id;
    default: return {};
    }
}

QHash<int, QByteArray> MovieCategoryModel::roleNames() const
{
    return {{IdRole, "categoryId"}, {NameRole, "name"}, {CountRole, "count"}, {SelectedRole, "selected"}};
}

void MovieCategoryModel::reset()
{
    beginResetModel();
    endResetModel();
}

void MovieCategoryModel::refreshSelection()
{
    // With no rows, index(rowCount() - 1) would give an invalid range, so nothing is emitted.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
}

MovieGridModel::MovieGridModel(MoviesBrowser &browser, const Clock &clock)
    : QAbstractListModel(&browser), m_browser(browser), m_clock(clock)
{
}

int MovieGridModel::rowCount(const QModelIndex &parent) const
{
    // Returns the count the views were last told, not shownCount(), so that begin/end row calls in
    // refresh() stay consistent.
    return parent.isValid() ? 0 : m_rows;
}

QVariant MovieGridModel::data(const QModelIndex &index, int role) const
{
    // Also guards against the shown list having shrunk before refresh() has run.
    if (!index.isValid() || index.row() >= rowCount() || index.row() >= m_browser.shownCount())
        return {};
    const VodStream &m = m_browser.shownAt(index.row());
    switch (role) {
    case StreamIdRole: return m.stream_id;
    case NameRole: return m.name;
    case PosterRole: return m.stream_icon;
    // The badge text comes from VodStream::isNew against the injected clock; other movies get an
    // empty string.
    case BadgeRole: return m.isNew(m_clock) ? QStringLiteral("NOVO") : QString();
    default: return {};
    }
}

QHash<int, QByteArray> MovieGridModel::roleNames() const
{
    return {{StreamIdRole, "streamId"}, {NameRole, "name"}, {PosterRole, "poster"}, {BadgeRole, "badge"}};
}

void MovieGridModel::reset()
{
    beginResetModel();
    // Takes the new length between begin and end, as a full reset requires.
    m_rows = m_browser.shownCount();
    endResetModel();
}

// Example: 120 rows told and 45 now shown removes rows 45..119. Going from 45 to 200 inserts rows
// 45..199. In both cases the surviving rows are then marked changed.
void MovieGridModel::refresh()
{
    const int rows = m_browser.shownCount();
    if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    } else if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
    // Positions that stay may now hold different movies, so every remaining row is signalled.
    if (m_rows > 0)
        emit dataChanged(index(0), index(m_rows - 1));
}

// ------------------------------------------------------------------ the browser

MoviesBrowser::MoviesBrowser(Services services, QObject *parent)
    : QObject(parent),
      m_s(services),
      m_categoryRows(new MovieCategoryModel(*this)),
      m_gridRows(new MovieGridModel(*this, services.clock))
{
}

void MoviesBrowser::dispose()
{
    // Coroutines test this after each await and stop, so a disposed browser is never updated.
    m_alive = false;
}

// Example: 1920 by 1080 gives 1920*0.78 / (1080*0.18) = 1497.6 / 194.4 ≈ 7.7, so 7 columns.
// Results are clamped to 3..8, and a zero or negative height returns 3 instead of dividing.
int MoviesBrowser::columnsFor(double width, double height)
{
    if (height <= 0)
        return kMinColumns;
    const int n = int(std::floor(width * kGridWidthShare / (height * kColumnHeightShare)));
    return std::clamp(n, kMinColumns, kMaxColumns);
}

QString MoviesBrowser::headerTitle() const
{
    return m_selected ? m_selected->category_name : QStringLiteral("Filmes");
}

QString MoviesBrowser::countText() const
{
    return QString::number(shownCount()) + QStringLiteral(" filmes");
}

QString MoviesBrowser::searchHint() const
{
    return m_selected ? QStringLiteral("Pesquisar em ") + m_selected->category_name + QStringLiteral("...")
                      : QStringLiteral("Pesquisar filmes...");
}

QString MoviesBrowser::sortLabel() const
{
    if (m_sortKey == kRecent)
        return QStringLiteral("Recentes");
    if (m_sortKey == kName)
        return QStringLiteral("A-Z");
    if (m_sortKey == kOldest)
        return QStringLiteral("Antigos");
    return QStringLiteral("Ordenar");
}

// Copies each shown movie out of the catalogue in shown order.
QList<VodStream> MoviesBrowser::shownMovies() const
{
    QList<VodStream> out;
    out.reserve(qsizetype(m_shown.size()));
    for (int i : m_shown)
        out << m_all.at(i);
    return out;
}

QCoro::Task<> MoviesBrowser::_loadAll()
{
    QPointer<MoviesBrowser> self(this);
    m_loading = true;
    emit loadingChanged();
    // The credentials are taken at load time; streamUrlFor later builds every address from them.
    m_line = m_s.xtream.credentials();
    auto categoriesTask = m_s.xtream.getVodCategories();
    auto moviesTask = m_s.xtream.getMovies();
    QList<VodCategory> categories = co_await categoriesTask;
    // The browser may be destroyed (self null) or disposed while waiting, so each await is
    // followed by this check.
    if (!self || !m_alive)
        co_return;
    QList<VodStream> movies = co_await moviesTask;
    if (!self || !m_alive)
        co_return;
    ParentalConfig config = m_s.parental.loadConfig();
    setCatalogue(std::move(categories), std::move(movies), std::move(config));
    consoleLine(QStringLiteral("[MOVIES] catalogue: %1 movies, %2 categories").arg(m_all.size()).arg(m_categories.size()));
}

void MoviesBrowser::setCatalogue(QList<VodCategory> categories, QList<VodStream> movies, ParentalConfig config)
{
    if (config.kidModeEnabled) {
        categories.removeIf([&](const VodCategory &c) { return !config.isKidAllowed(c.category_id, c.category_name); });
    }
    m_config = std::move(config);
    m_categories = std::move(categories);
    m_all = std::move(movies);
    m_counts.clear();
    m_categoryNumber.clear();
    m_categoryOf.clear();
    m_categoryOf.reserve(size_t(m_all.size()));
    {
        std::vector<QString> lowerNames;
        lowerNames.reserve(size_t(m_all.size()));
        for (const VodStream &m : std::as_const(m_all)) {
            lowerNames.push_back(m.name.toLower());
            ++m_counts[m.category_id];
            // Category numbers are given in order of first appearance among the movies. Example:
            // ids "7","3","7" give 7→0 and 3→1, so m_categoryOf is 0,1,0.
            auto number = m_categoryNumber.constFind(m.category_id);
            if (number == m_categoryNumber.cend())
                number = m_categoryNumber.insert(m.category_id, int(m_categoryNumber.size()));
            m_categoryOf.push_back(number.value());
        }
        // Built from names in catalogue order, so index i in m_names is m_all[i].
        m_names = SubstringIndex(lowerNames);
    }
    // Every order is made once per catalogue, so that a change of sort is a pass, not a sort.
    const auto &all = m_all;
    m_byRecent.resize(size_t(m_all.size()));
    std::iota(m_byRecent.begin(), m_byRecent.end(), 0);
    m_byOldest = m_byRecent;
    m_byName = m_byRecent;
    // The stable sorts keep catalogue order among movies with equal added values. The name order
    // uses std::sort, so equal names have no fixed order, and QString's operator< compares
    // case-sensitively.
    std::stable_sort(m_byRecent.begin(), m_byRecent.end(), [&](int a, int b) { return all.at(a).added > all.at(b).added; });
    std::stable_sort(m_byOldest.begin(), m_byOldest.end(), [&](int a, int b) { return all.at(a).added < all.at(b).added; });
    std::sort(m_byName.begin(), m_byName.end(), [&](int a, int b) { return all.at(a).name < all.at(b).name; });
    // Forces the next pass to be a full one, which also drops the cached earlier results.
    m_shownValid = false;
    m_categoryRows->reset();
    m_loading = false;
    emit loadingChanged();
    _applyFilter();
    m_gridRows->reset();
    emit filterChanged();
}

// Example: typing "b", "ba", "bat" runs one full pass for "b", then narrows twice, pushing ("b",
// rows) and ("ba", rows). A backspace to "ba" pops and reuses the "ba" rows without searching.
void MoviesBrowser::_applyFilter()
{
    const QString needle = m_query.toLower();
    if (!m_shownValid)
        m_earlier.clear();
    // A shorter query typed earlier over the same category and order (a backspace): its rows again.
    while (!m_earlier.empty() && !needle.startsWith(m_earlier.back().first))
        m_earlier.pop_back();
    if (!m_earlier.empty() && m_earlier.back().first == needle) {
        m_shown = std::move(m_earlier.back().second);
        m_earlier.pop_back();
        m_shownQuery = needle;
        return;
    }
    const QByteArray needleText = needle.toUtf8();
    // A longer query over the same category and order only drops rows: narrow the shown list.
    const bool narrow = m_shownValid && needle.startsWith(m_shownQuery) && !m_shownQuery.isEmpty();
    std::vector<int> result;
    if (narrow) {
        result.reserve(m_shown.size());
        for (int i : m_shown)
            if (m_names.contains(i, needleText))
                result.push_back(i);
    } else {
        // Which category numbers may show: the chosen one, or in kid mode those of the kept categories.
        const bool kidFilter = !m_selected && m_config && m_config->kidModeEnabled;
        std::vector<char> allowed;
        if (m_selected || kidFilter) {
            // Sized by the category ids that occur among the movies; a category with no movies has
            // no number and is skipped by allow.
            allowed.assign(m_categoryNumber.size(), 0);
            const auto allow = [&](const QString &id) {
                const auto it = m_categoryNumber.constFind(id);
                if (it != m_categoryNumber.cend())
                    allowed[size_t(it.value())] = 1;
            };
            if (m_selected)
                allow(m_selected->category_id);
            else
                for (const VodCategory &c : std::as_const(m_categories))
                    allow(c.category_id);
        }
        std::vector<char> hits;
        // An empty hits vector means no text filter. Likewise an empty allowed vector means every
        // category passes.
        if (!needle.isEmpty()) {
            hits.assign(size_t(m_all.size()), 0);
            m_names.mark(needleText, hits);
        }
        result.reserve(size_t(m_all.size()));
        const std::vector<int> *order = orderFor(m_sortKey);
        const int n = int(m_all.size());
        for (int k = 0; k < n; ++k) {
            // Without an order for the key, k is itself the catalogue index.
            const int i = order ? (*order)[size_t(k)] : k;
            if (!hits.empty() && !hits[size_t(i)])
                continue;
            if (!allowed.empty() && !allowed[size_t(m_categoryOf[size_t(i)])])
                continue;
            result.push_back(i);
        }
    }
    // Stores the previous list only when the new query extends it, which is the case a backspace
    // can restore.
    if (m_shownValid && !m_shownQuery.isEmpty() && needle.startsWith(m_shownQuery) && needle != m_shownQuery)
        m_earlier.emplace_back(m_shownQuery, std::move(m_shown));
    m_shown = std::move(result);
    m_shownQuery = needle;
    m_shownValid = true;
}

const std::vector<int> *MoviesBrowser::orderFor(const QString &key) const
{
    if (key == kRecent)
        return &m_byRecent;
    if (key == kOldest)
        return &m_byOldest;
    if (key == kName)
        return &m_byName;
    return nullptr; // the catalogue's own order
}

void MoviesBrowser::_searchMovies(const QString &text)
{
    // Text typed while loading is not stored, so it has no effect once the catalogue arrives.
    if (m_loading)
        return;
    m_query = text;
    _applyFilter();
    // Exposed as gridGeneration through filterChanged.
    ++m_generation;
    m_gridRows->refresh();
    emit filterChanged();
}

// Re-sorting avoids a search pass. With every movie shown the order is copied, and with the query
// unchanged since the last pass the shown set is re-picked in the new order. Otherwise a full pass
// runs. The cached earlier lists hold the old order, so they are cleared.
void MoviesBrowser::setSortKey(const QString &key)
{
    m_sortKey = key;
    const std::vector<int> *order = orderFor(key);
    // Compares against the whole catalogue, so a chosen category or kid filtering falls through to
    // the re-pick branch.
    if (order && m_shownValid && m_shown.size() == size_t(m_all.size())) {
        // Every movie shows: the order itself.
        m_shown = *order;
        m_earlier.clear();
    } else if (order && m_shownValid && m_shownQuery == m_query.toLower()) {
        // The same rows in another order: one pass over that order picks them, without matching the
        // query against every name again.
        std::vector<bool> shown(size_t(m_all.size()), false);
        for (int i : m_shown)
            shown[size_t(i)] = true;
        std::vector<int> result;
        result.reserve(m_shown.size());
        for (int i : *order)
            if (shown[size_t(i)])
                result.push_back(i);
        m_shown = std::move(result);
        m_earlier.clear();
    } else {
        m_shownValid = false;
        _applyFilter();
    }
    ++m_generation;
    m_gridRows->refresh();
    emit filterChanged();
}

void MoviesBrowser::chooseSort(const QString &key)
{
    setSortSheetOpen(false);
    setSortKey(key);
}

void MoviesBrowser::openSortSheet()
{
    setSortSheetOpen(true);
}

void MoviesBrowser::closeSortSheet()
{
    setSortSheetOpen(false);
}

void MoviesBrowser::setSortSheetOpen(bool open)
{
    // Emits only on an actual change.
    if (open == m_sortSheetOpen)
        return;
    m_sortSheetOpen = open;
    emit sortSheetOpenChanged();
}

QCoro::Task<> MoviesBrowser::_selectCategory(std::optional<VodCategory> category)
{
    QPointer<MoviesBrowser> self(this);
    // The PIN is asked only when a category is given, the parental config has been loaded, and the
    // service says it is needed.
    if (category && m_config && m_s.parental.requiresPin(*m_config, category->category_id, category->category_name)) {
        const QString message = QStringLiteral("\"") + category->category_name
                                + QStringLiteral("\" está protegida por PIN parental.");
        const bool ok = co_await m_s.pin.showPinDialog(message, QStringLiteral("Categoria protegida"));
        // A cancelled PIN or a vanished browser leaves the selection, the query and the lists
        // unchanged.
        if (!self || !m_alive || !ok)
            co_return;
        m_s.parental.unlockSession(category->category_id);
    }
    m_selected = std::move(category);
    // Choosing a category empties the search. queryCleared lets the text field follow.
    m_query.clear();
    emit queryCleared();
    m_shownValid = false;
    _applyFilter();
    ++m_generation;
    // Moves the highlight without rebuilding the category rows.
    m_categoryRows->refreshSelection();
    m_gridRows->refresh();
    emit filterChanged();
}

void MoviesBrowser::categoryActivated(int row)
{
    // Rows outside the category list are ignored.
    if (row >= 0 && row < m_categories.size())
        launchGuarded(_selectCategory(m_categories.at(row)), this);
}

void MoviesBrowser::allActivated()
{
    launchGuarded(_selectCategory(std::nullopt), this);
}

QString MoviesBrowser::streamUrlFor(const VodStream &movie) const
{
    return StreamAddress::movie(m_line, movie);
}

void MoviesBrowser::movieActivated(int row)
{
    // Rows outside the current shown list are ignored.
    if (row < 0 || row >= shownCount())
        return;
    const VodStream movie = shownAt(row);
    emit movieChosen(movie, streamUrlFor(movie));
}
