#include "live_list_models.h"

#include "live_tv_screen_model.h"

ScreenRowsModel::ScreenRowsModel(LiveTvScreenModel &screen) : QAbstractListModel(&screen), m_screen(screen) {}

void ScreenRowsModel::reset()
{
    beginResetModel();
    endResetModel();
}

void ScreenRowsModel::refresh()
{
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), changingRoles());
}

int CategoryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_screen.categoryList().size());
}

QVariant CategoryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const LiveCategory &c = m_screen.categoryList().at(index.row());
    switch (role) {
    case IdRole: return c.category_id;
    case NameRole: return c.category_name;
    case KindRole:
        if (c.category_id == QLatin1String(LiveTvScreenModel::kFavoritesId))
            return QStringLiteral("favorites");
        if (c.category_id == QLatin1String(LiveTvScreenModel::kKidChannelsId))
            return QStringLiteral("kids");
        return QStringLiteral("server");
    case CountRole: return m_screen.categoryCount(c);
    case SubtitleRole: return QString::number(m_screen.categoryCount(c)) + QStringLiteral(" canais");
    case LockedRole: return m_screen.categoryLocked(c);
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

int ChannelListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_screen.displayedCount();
}

QVariant ChannelListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const LiveChannel &c = m_screen.displayedAt(index.row());
    switch (role) {
    case StreamIdRole: return c.stream_id;
    case NameRole: return c.name;
    case LogoRole: return c.stream_icon;
    case FavoriteRole: return m_screen.isFavorite(c.stream_id);
    case SelectedRole: return m_screen.isSelected(c.stream_id);
    case MovingRole: return m_screen.reorderMode() && m_screen.reorderIndex() == index.row();
    case HeaderRole: return m_screen.rowHeader(index.row());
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
    return {FavoriteRole, SelectedRole, MovingRole};
}

void ChannelListModel::moveRow(int from, int to, const std::function<void()> &apply)
{
    // beginMoveRows wants the row before which the moving row lands.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    apply();
    endMoveRows();
}

int StripListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_screen.stripCount();
}

QVariant StripListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const LiveChannel &c = m_screen.stripAt(index.row());
    switch (role) {
    case StreamIdRole: return c.stream_id;
    case NameRole: return c.name;
    case LogoRole: return c.stream_icon;
    case SelectedRole: return m_screen.isSelected(c.stream_id);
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
