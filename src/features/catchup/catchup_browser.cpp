/*
 * Backs the catch-up sidebar with two list models that both read from one CatchupBrowser.
 * setCatalogue() keeps only channels with an archive, plus the categories that hold at least one
 * of them. _selectCategory() fills m_displayed with indices into that archive list, which the
 * channel model reads through displayedAt(). Each change of list resets the matching model and
 * emits listFocusRequested with the row to focus, while a new selection only refreshes the
 * selected role.
 */
#include "catchup_browser.h"

#include "key_map.h"

#include <QSet>

CatchupCategoryModel::CatchupCategoryModel(CatchupBrowser &browser) : QAbstractListModel(&browser), m_browser(browser) {}

int CatchupCategoryModel::rowCount(const QModelIndex &parent) const
{
    // The model holds no copy of the categories; it reads the browser's filtered list, so it must
    // be reset whenever that list changes.
    return parent.isValid() ? 0 : int(m_browser.categories().size());
}

QVariant CatchupCategoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const LiveCategory &c = m_browser.categories().at(index.row());
    switch (role) {
    case IdRole: return c.category_id;
    case NameRole: return c.category_name;
    // A category with three archive channels reads "3 canais". The count is never 0, since
    // setCatalogue() drops categories without any archive channel.
    case SubtitleRole: return QString::number(m_browser.archiveCountIn(c.category_id)) + QStringLiteral(" canais");
    default: return {};
    }
}

QHash<int, QByteArray> CatchupCategoryModel::roleNames() const
{
    return {{IdRole, "categoryId"}, {NameRole, "name"}, {SubtitleRole, "subtitle"}};
}

void CatchupCategoryModel::reset()
{
    beginResetModel();
    endResetModel();
}

CatchupChannelModel::CatchupChannelModel(CatchupBrowser &browser) : QAbstractListModel(&browser), m_browser(browser) {}

int CatchupChannelModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_browser.displayedCount();
}

QVariant CatchupChannelModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const LiveChannel &c = m_browser.displayedAt(index.row());
    switch (role) {
    case StreamIdRole: return c.stream_id;
    case NameRole: return c.name;
    case LogoRole: return c.stream_icon;
    case SelectedRole: return m_browser.isSelected(c.stream_id);
    default: return {};
    }
}

QHash<int, QByteArray> CatchupChannelModel::roleNames() const
{
    return {{StreamIdRole, "streamId"}, {NameRole, "name"}, {LogoRole, "logo"}, {SelectedRole, "selected"}};
}

void CatchupChannelModel::reset()
{
    beginResetModel();
    endResetModel();
}

void CatchupChannelModel::refreshSelection()
{
    // Marks the new selection without a reset. SelectedRole is announced for every row, because
    // the previously selected row is not tracked. With no rows there is nothing to emit.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
}

// ------------------------------------------------------------------ the browser

CatchupBrowser::CatchupBrowser(QObject *parent)
    : QObject(parent), m_categoryRows(new CatchupCategoryModel(*this)), m_channelRows(new CatchupChannelModel(*this))
{
}

void CatchupBrowser::setCatalogue(const QList<LiveCategory> &categories, const QList<LiveChannel> &channels)
{
    // Example: channels A (category 1, archive), B (category 1, no archive) and C (category 2,
    // archive) give the archive [A, C] and the counts {1: 1, 2: 1}. A category 3 with no archive
    // channel is left out of the rows. The order follows the server's lists.
    m_archive.clear();
    m_countByCategory.clear();
    for (const LiveChannel &c : channels) {
        if (!c.tv_archive)
            continue;
        m_archive << c;
        ++m_countByCategory[c.category_id];
    }
    m_categories.clear();
    for (const LiveCategory &c : categories) {
        if (m_countByCategory.contains(c.category_id))
            m_categories << c;
    }
    m_categoryRows->reset();
    // setCatalogue() is the only place that clears loading, which also governs noArchive.
    m_loading = false;
    emit loadingChanged();
    emit headerChanged();
    emit listFocusRequested(CategoryList, categoryFocusIndex());
}

int CatchupBrowser::archiveCountIn(const QString &categoryId) const
{
    return m_countByCategory.value(categoryId, 0);
}

QList<LiveChannel> CatchupBrowser::displayedChannels() const
{
    QList<LiveChannel> out;
    for (int i : m_displayed)
        out << m_archive.at(i);
    return out;
}

QString CatchupBrowser::headerTitle() const
{
    return m_open ? m_open->category_name : QStringLiteral("Catch-up");
}

int CatchupBrowser::headerCount() const
{
    return m_open ? displayedCount() : int(m_categories.size());
}

int CatchupBrowser::categoryFocusIndex() const
{
    // Returns the row of the category last opened, or 0 when none was opened or it is no longer
    // among the categories.
    if (m_lastOpenedId) {
        for (int i = 0; i < m_categories.size(); ++i)
            if (m_categories.at(i).category_id == *m_lastOpenedId)
                return i;
    }
    return 0;
}

int CatchupBrowser::channelFocusIndex() const
{
    if (m_selected) {
        for (int row = 0; row < displayedCount(); ++row)
            if (displayedAt(row).stream_id == *m_selected)
                return row;
    }
    return 0;
}

// Passing nullopt goes back to the categories. The generation rises on every call, even when
// reopening the same category. m_lastOpenedId is kept when closing, so categoryFocusIndex() can
// return to that category.
void CatchupBrowser::_selectCategory(std::optional<LiveCategory> c)
{
    m_open = c;
    ++m_generation;
    m_displayed.clear();
    if (c) {
        m_lastOpenedId = c->category_id;
        // Stores indices rather than copies, and the displayed rows keep archive order.
        for (int i = 0; i < m_archive.size(); ++i)
            if (m_archive.at(i).category_id == c->category_id)
                m_displayed << i;
    }
    m_channelRows->reset();
    emit showingChannelsChanged();
    emit headerChanged();
    if (c)
        emit listFocusRequested(ChannelList, channelFocusIndex());
    else
        emit listFocusRequested(CategoryList, categoryFocusIndex());
}

void CatchupBrowser::markSelected(qint64 streamId)
{
    m_selected = streamId;
    m_channelRows->refreshSelection();
}

void CatchupBrowser::categoryActivated(int row)
{
    if (row >= 0 && row < m_categories.size())
        _selectCategory(m_categories.at(row));
}

void CatchupBrowser::channelActivated(int row)
{
    if (row >= 0 && row < displayedCount())
        emit channelPicked(displayedAt(row));
}

bool CatchupBrowser::channelKey(int key, int modifiers, bool release)
{
    // Releases and every action other than Left return false, leaving them to the caller. Left on
    // a channel row goes back to the categories.
    if (release || KeyMap::action(key, Qt::KeyboardModifiers(modifiers), KeyMap::Context::Tile) != KeyMap::Action::Left)
        return false;
    backToCategories();
    return true;
}
