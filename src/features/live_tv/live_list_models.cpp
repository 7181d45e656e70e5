/*
 * Qt list models that expose the browser's categories, the open channel list and the full-screen
 * strip to QML. Each model keeps a reference and reads rows on demand from the browser, and the
 * strip also reads from playback, so row counts always follow those lists. reset() serves when
 * rows come or go. refresh() re-announces, over every row, only the roles each model names in
 * changingRoles(). ChannelListModel::moveRow wraps a caller's reordering of the browser's list in
 * Qt's move notifications.
 */
#include "live_list_models.h"

#include "live_channel_browser.h"
#include "live_playback.h"

void LiveRowsModel::reset()
{
    beginResetModel();
    endResetModel();
}

void LiveRowsModel::refresh()
{
    // An empty model emits nothing, since index(rowCount() - 1) would be index(-1).
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), changingRoles());
}

// The browser is both the data source and the QObject parent.
CategoryListModel::CategoryListModel(LiveChannelBrowser &browser) : LiveRowsModel(&browser), m_browser(browser) {}

int CategoryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_browser.categoryList().size());
}

QVariant CategoryListModel::data(const QModelIndex &index, int role) const
{
    // Rows at or past the current count answer with an empty QVariant.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const LiveCategory &c = m_browser.categoryList().at(index.row());
    switch (role) {
    case IdRole: return c.category_id;
    case NameRole: return c.category_name;
    // The kind comes from the pseudo ids. The favourites and kid-channels ids map to their own
    // kinds, and every other id is a server category.
    case KindRole:
        if (c.category_id == QLatin1String(LiveChannelBrowser::kFavoritesId))
            return QStringLiteral("favorites");
        if (c.category_id == QLatin1String(LiveChannelBrowser::kKidChannelsId))
            return QStringLiteral("kids");
        return QStringLiteral("server");
    case CountRole: return m_browser.categoryCount(c);
    // The subtitle is the shown count followed by a fixed label.
    case SubtitleRole: return QString::number(m_browser.categoryCount(c)) + QStringLiteral(" canais");
    case LockedRole: return m_browser.categoryLocked(c);
    default: return {};
    }
}

QHash<int, QByteArray> CategoryListModel::roleNames() const
{
    return {{IdRole, "categoryId"}, {NameRole, "name"},       {KindRole, "kind"},
            {CountRole, "count"},   {SubtitleRole, "subtitle"}, {LockedRole, "locked"}};
}

QList<int> CategoryListModel::changingRoles() const
{
    return {CountRole, SubtitleRole, LockedRole};
}

ChannelListModel::ChannelListModel(LiveChannelBrowser &browser) : LiveRowsModel(&browser), m_browser(browser) {}

int ChannelListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_browser.displayedCount();
}

QVariant ChannelListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const LiveChannel &c = m_browser.displayedAt(index.row());
    switch (role) {
    case StreamIdRole: return c.stream_id;
    case NameRole: return c.name;
    case LogoRole: return c.stream_icon;
    case FavoriteRole: return m_browser.isFavorite(c.stream_id);
    case SelectedRole: return m_browser.isMarked(c.stream_id);
    // Only the row at the browser's reorder index reports moving, and only while reorder mode is
    // on.
    case MovingRole: return m_browser.reorderMode() && m_browser.reorderIndex() == index.row();
    case HeaderRole: return m_browser.rowHeader(index.row());
    default: return {};
    }
}

QHash<int, QByteArray> ChannelListModel::roleNames() const
{
    return {{StreamIdRole, "streamId"}, {NameRole, "name"},         {LogoRole, "logo"},    {FavoriteRole, "favorite"},
            {SelectedRole, "selected"}, {MovingRole, "moving"},     {HeaderRole, "header"}};
}

QList<int> ChannelListModel::changingRoles() const
{
    // Name, logo and header stay out because refresh() only covers values that change without rows
    // moving.
    return {FavoriteRole, SelectedRole, MovingRole};
}

void ChannelListModel::moveRow(int from, int to, const std::function<void()> &apply)
{
    // beginMoveRows wants the row before which the moving row lands.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    // For example, moving row 2 to row 5 passes 6 to beginMoveRows, and moving 5 to 2 passes 2.
    // apply() must perform the matching change on the browser's list between begin and end.
    apply();
    endMoveRows();
}

StripListModel::StripListModel(const LiveChannelBrowser &browser, const LivePlayback &playback, QObject *parent)
    : LiveRowsModel(parent), m_browser(browser), m_playback(playback)
{
}

int StripListModel::rowCount(const QModelIndex &parent) const
{
    // The count follows stripCount: the displayed channels, or all channels while none is
    // displayed.
    return parent.isValid() ? 0 : m_browser.stripCount();
}

QVariant StripListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const LiveChannel &c = m_browser.stripAt(index.row());
    switch (role) {
    case StreamIdRole: return c.stream_id;
    case NameRole: return c.name;
    case LogoRole: return c.stream_icon;
    // Here Selected follows playback's selection, not the browser's marked channel.
    case SelectedRole: return m_playback.isSelected(c.stream_id);
    default: return {};
    }
}

QHash<int, QByteArray> StripListModel::roleNames() const
{
    return {{StreamIdRole, "streamId"}, {NameRole, "name"}, {LogoRole, "logo"}, {SelectedRole, "selected"}};
}

QList<int> StripListModel::changingRoles() const
{
    return {SelectedRole};
}
