/*
 * Presents the grid's channels as list rows for the view, reading every value from the owning
 * GuideGrid on each data() call instead of keeping copies. The grid calls reset, refresh and
 * refreshFocus to tell the view what changed. The cells role is worked out anew on each request.
 */
#include "guide_row_model.h"

#include "guide_grid.h"

// The grid is the QObject parent, so the model is deleted along with it.
GuideRowModel::GuideRowModel(GuideGrid &grid) : QAbstractListModel(&grid), m_grid(grid) {}

int GuideRowModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent, or a grid that is not open, gives zero rows.
    return parent.isValid() || !m_grid.isOpen() ? 0 : m_grid.rowCount();
}

QVariant GuideRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    switch (role) {
    case StreamIdRole: return m_grid.channelAt(row).stream_id;
    case NameRole: return m_grid.channelAt(row).name;
    case LogoRole: return m_grid.channelAt(row).stream_icon;
    case ArchiveRole: return m_grid.channelAt(row).tv_archive;
    case CellsRole: {
        // Example: with a 7200 s span starting at T, cells cover T − 1800 to T + 9000.
        const qint64 slot = 30 * 60;
        return QVariant::fromValue(
            m_grid.cells(row, m_grid.viewStart().addSecs(-slot), m_grid.viewStart().addSecs(m_grid.spanSecs() + slot)));
    }
    case FocusedIndexRole:
        // -2: the focus is on another row.
        return row == m_grid.focusedRow() ? m_grid.focusedIndex() : -2;
    default: return {};
    }
}

QHash<int, QByteArray> GuideRowModel::roleNames() const
{
    return {{StreamIdRole, "streamId"}, {NameRole, "name"},   {LogoRole, "logo"},
            {ArchiveRole, "archive"},   {CellsRole, "cells"}, {FocusedIndexRole, "focusedIndex"}};
}

void GuideRowModel::reset()
{
    // The data lives in the grid, so the empty reset only makes the view ask for every row again.
    beginResetModel();
    endResetModel();
}

void GuideRowModel::refreshFocus(int row)
{
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row), index(row), {FocusedIndexRole});
}

void GuideRowModel::refresh(int first, int last)
{
    // A reversed range, or one that runs past the last row, is ignored.
    if (first <= last && last < rowCount())
        emit dataChanged(index(first), index(last), {CellsRole, FocusedIndexRole});
}
