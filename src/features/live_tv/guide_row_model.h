#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

class GuideGrid;

// One programme of a row as the view draws it: where it lies on the time axis (seconds from the axis'
// start), its title, what it is (GuideGrid::Kind) and its index among the row's programmes (-1: the
// row has no guide).
struct GuideCell
{
    qint64 offset = 0;
    qint64 length = 0;
    QString title;
    int kind = 0;
    int index = -1;
    bool operator==(const GuideCell &) const = default;
};
// A row's cells, handed to the view as one opaque value per row: a plain list would reach the view
// as a script array, one object per programme.
struct GuideCells
{
    QList<GuideCell> list;
    bool operator==(const GuideCells &) const = default;
};
Q_DECLARE_METATYPE(GuideCells)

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
