#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class GuideGrid;

// The grid's rows: one per channel of the category. Only rows on screen get a delegate, and a row's
// cells are worked out when the view asks for them, for the time in view and a slot either side.
class GuideRowModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the programme grid")

public:
    enum Role { StreamIdRole = Qt::UserRole + 1, NameRole, LogoRole, ArchiveRole, CellsRole, FocusedIndexRole };
    explicit GuideRowModel(GuideGrid &grid);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void reset();
    void refresh(int first, int last);
    void refreshFocus(int row);

private:
    GuideGrid &m_grid;
};
