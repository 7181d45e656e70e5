/*
 * Loads the provider's live, movie and series category lists, reduces each entry to an id and a
 * name, and shows one tab at a time through CategorySwitchList, with one switch per row. In kid
 * mode a switch reads as the kid-allowed flag from the parental configuration; otherwise it reads
 * as the PIN-protected flag. Until _load has finished, m_config is empty, isOn answers false and
 * toggle is ignored. A toggle writes through ParentalService, reloads the configuration and
 * refreshes only the switches, so the row list is not reset.
 */
#include "category_management_screen.h"

#include "log/guarded_task.h"
#include "save_failure_notice.h"
#include "api/xtream_service.h"

#include <QPointer>

// Invalid indexes and rows past the end give an empty QVariant; OnRole reads through value(), so a
// row without a flag reads as off.
QVariant CategorySwitchList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    switch (role) {
    case NameRole: return m_rows.at(index.row()).name;
    case OnRole: return m_on.value(index.row());
    default: return {};
    }
}

QHash<int, QByteArray> CategorySwitchList::roleNames() const
{
    return {{NameRole, "name"}, {OnRole, "on"}};
}

// Always a full model reset; countChanged fires only when the size differs, so moving between two
// tabs of 12 rows emits none.
void CategorySwitchList::setRows(QList<ManagedCategory> rows, QList<bool> on)
{
    const int before = count();
    beginResetModel();
    m_rows = std::move(rows);
    m_on = std::move(on);
    endResetModel();
    if (before != count())
        emit countChanged();
}

// Only rows whose flag actually changes emit dataChanged, and only for OnRole, so views keep their
// delegates; a missing entry in on counts as false.
void CategorySwitchList::setOn(QList<bool> on)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        const bool value = on.value(i);
        if (m_on.value(i) != value) {
            m_on[i] = value;
            emit dataChanged(index(i), index(i), {OnRole});
        }
    }
}

namespace {
// Works for any category type that has category_id and category_name fields, so the three provider
// types share one path.
template<typename Category>
QList<ManagedCategory> reduced(const QList<Category> &list)
{
    QList<ManagedCategory> out;
    out.reserve(list.size());
    for (const Category &c : list)
        out.append({c.category_id, c.category_name});
    return out;
}
} // namespace

CategoryManagementScreen::CategoryManagementScreen(ManagementMode mode, XtreamService &xtream, ParentalService &parental,
                                                   QObject *parent)
    : ScreenModel(QUrl(QStringLiteral("qrc:/Velkaran/Features/Settings/CategoryManagementScreen.qml")), parent),
      m_mode(mode), m_xtream(xtream), m_parental(parental), m_list(new CategorySwitchList(this))
{
    // Loading starts as soon as the screen exists; loading stays true until _load finishes.
    launchGuarded(_load(), this);
}

QString CategoryManagementScreen::title() const
{
    return kidMode() ? QStringLiteral("Categorias permitidas (Modo Criança)") : QStringLiteral("Categorias bloqueadas");
}

QString CategoryManagementScreen::hint() const
{
    return kidMode() ? QStringLiteral("Activa as categorias visíveis quando o Modo Criança está ligado.")
                     : QStringLiteral("Activa as categorias que devem ficar protegidas pelo PIN.");
}

QStringList CategoryManagementScreen::tabs() const
{
    return {QStringLiteral("Live TV"), QStringLiteral("Filmes"), QStringLiteral("Séries")};
}

// Off before the configuration is loaded; after that the mode decides which flag a category's id
// and name are checked against.
bool CategoryManagementScreen::isOn(const QString &id, const QString &name) const
{
    if (!m_config)
        return false;
    return kidMode() ? m_config->isKidAllowed(id, name) : m_config->isParental(id, name);
}

QList<bool> CategoryManagementScreen::switchesOf(const QList<ManagedCategory> &rows) const
{
    QList<bool> on;
    on.reserve(rows.size());
    for (const ManagedCategory &c : rows)
        on.append(isOn(c.id, c.name));
    return on;
}

void CategoryManagementScreen::showTab(bool switchesOnly)
{
    // m_tab is always 0 to 2, because selectTab rejects other values.
    const QList<ManagedCategory> &rows = m_lists[m_tab];
    if (switchesOnly)
        m_list->setOn(switchesOf(rows));
    else
        m_list->setRows(rows, switchesOf(rows));
}

QCoro::Task<> CategoryManagementScreen::_load()
{
    // Guards the resume after each await, in case the screen is destroyed while the requests are
    // pending.
    QPointer<CategoryManagementScreen> self(this);
    // The three requests run side by side.
    auto live = m_xtream.getLiveCategories();
    auto vod = m_xtream.getVodCategories();
    auto series = m_xtream.getSeriesCategories();
    // All three are awaited in turn, so nothing is shown until every list has arrived.
    const QList<LiveCategory> liveList = co_await std::move(live);
    const QList<VodCategory> vodList = co_await std::move(vod);
    const QList<SeriesCategory> seriesList = co_await std::move(series);
    if (!self)
        co_return;
    // The configuration is read only after the lists arrive, so the first switches match the store
    // at display time.
    m_config = m_parental.loadConfig();
    m_lists[Live] = reduced(liveList);
    m_lists[Movies] = reduced(vodList);
    m_lists[Series] = reduced(seriesList);
    showTab(false);
    m_loading = false;
    emit loadingChanged();
}

void CategoryManagementScreen::selectTab(int tab)
{
    // Out-of-range or same-tab requests do nothing; selectTab(3) and re-selecting the current tab
    // emit no signal.
    if (tab < Live || tab > Series || tab == m_tab)
        return;
    m_tab = tab;
    emit currentTabChanged();
    showTab(false);
}

void CategoryManagementScreen::toggle(int row)
{
    // Blocked while loading, because the lists and the configuration are not there yet.
    if (m_loading || row < 0 || row >= m_list->count())
        return;
    const ManagedCategory c = m_list->at(row);
    // The new state is the inverse of the stored configuration, not of the tile's shown flag.
    const bool on = !isOn(c.id, c.name);
    // The two setters take their arguments in a different order: the flag comes first for kid mode
    // and last for parental.
    const bool saved = kidMode() ? m_parental.setKidAllowed(on, c.id, c.name) : m_parental.setParental(c.id, c.name, on);
    if (!saved)
        SaveFailureNotice::report();
    // Read back: a change the store did not keep is not shown.
    m_config = m_parental.loadConfig();
    // Switches only, no reset, so the focused tile keeps its place after the toggle.
    showTab(true);
}
