/*
 * Backs the settings' right column as a Qt list model. data maps each role to one field of a
 * SettingsItem, and roleNames gives QML the property names. setItems either updates rows in place
 * or resets the whole list. The owner pushes a complete new list each time, and find looks an item
 * up by its id.
 */
#include "settings_items.h"

QVariant SettingsItemList::data(const QModelIndex &index, int role) const
{
    // An invalid index or a row past the end gives an empty QVariant instead of reading out of
    // range.
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const SettingsItem &item = m_items.at(index.row());
    switch (role) {
    case IdRole: return item.id;
    case IconRole: return item.icon;
    case TintRole: return item.tint;
    case TitleRole: return item.title;
    case SubtitleRole: return item.subtitle;
    case TrailingRole:
        // The trailing kind reaches QML as a string: toggle becomes "switch", and none falls
        // through to an empty string.
        switch (item.trailing) {
        case SettingsItem::Trailing::badge: return QStringLiteral("badge");
        case SettingsItem::Trailing::toggle: return QStringLiteral("switch");
        case SettingsItem::Trailing::chevron: return QStringLiteral("chevron");
        case SettingsItem::Trailing::none: break;
        }
        return QString();
    case BadgeRole: return item.badge;
    case BadgeColorRole: return item.badgeColor;
    case OnRole: return item.on;
    case TipRole: return item.tip;
    default: return {};
    }
}

QHash<int, QByteArray> SettingsItemList::roleNames() const
{
    return {{IdRole, "itemId"},       {IconRole, "icon"},     {TintRole, "tint"},
            {TitleRole, "title"},     {SubtitleRole, "subtitle"}, {TrailingRole, "trailing"},
            {BadgeRole, "badge"},     {BadgeColorRole, "badgeColor"}, {OnRole, "on"},
            {TipRole, "tip"}};
}

void SettingsItemList::setItems(QList<SettingsItem> items)
{
    // The in-place path is taken only when both lists have the same length and every id matches at
    // the same position; for example, ids [a,b] against [a,c] fall back to a reset.
    bool sameIds = items.size() == m_items.size();
    for (int i = 0; sameIds && i < items.size(); ++i)
        sameIds = items.at(i).id == m_items.at(i).id;
    if (sameIds) {
        for (int i = 0; i < items.size(); ++i) {
            // Only rows that differ by the defaulted operator== emit dataChanged, so unchanged
            // tiles are not redrawn.
            if (!(items.at(i) == m_items.at(i))) {
                m_items[i] = items.at(i);
                emit dataChanged(index(i), index(i));
            }
        }
        return;
    }
    const int before = count();
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
    // countChanged fires only when the reset changed the number of rows.
    if (before != count())
        emit countChanged();
}

SettingsItem SettingsItemList::find(const QString &id) const
{
    for (const SettingsItem &item : m_items)
        if (item.id == id)
            return item;
    return {};
}
