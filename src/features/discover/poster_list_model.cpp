/*
 * Exposes a list of poster tiles to QML by role name. setTiles swaps the whole list in one model
 * reset.
 */
#include "poster_list_model.h"

QVariant PosterListModel::data(const QModelIndex &index, int role) const
{
    // A row past the end of the list yields an empty value instead of an out-of-range access.
    if (!index.isValid() || index.row() >= m_tiles.size())
        return {};
    const PosterTile &t = m_tiles.at(index.row());
    switch (role) {
    case TitleRole:
        return t.title;
    case ImageRole:
        return t.image;
    case BadgeRole:
        return t.badge;
    case ProgressRole:
        return t.progress;
    case PlaceholderRole:
        return t.placeholderIcon;
    default:
        return {};
    }
}

QHash<int, QByteArray> PosterListModel::roleNames() const
{
    return {{TitleRole, "title"}, {ImageRole, "image"}, {BadgeRole, "badge"}, {ProgressRole, "progress"},
            {PlaceholderRole, "placeholderIcon"}};
}

void PosterListModel::setTiles(QList<PosterTile> tiles)
{
    // The sizes are compared before the move. Swapping 12 tiles for 12 still resets the view but
    // emits no countChanged.
    const bool countChanges = tiles.size() != m_tiles.size();
    beginResetModel();
    m_tiles = std::move(tiles);
    endResetModel();
    if (countChanges)
        emit countChanged();
}
