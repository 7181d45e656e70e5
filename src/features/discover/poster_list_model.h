#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One tile of a row or a grid: a picture, a title, an optional corner badge and an optional progress
// strip along its bottom (progress < 0 means none).
struct PosterTile
{
    QString title;
    QString image;
    QString badge;
    double progress = -1;
    // A placeholder icon for a missing or failing picture.
    QString placeholderIcon = QStringLiteral("movie");
};

// A short list of tiles (a home row, at most fifty search results); replaced whole.
class PosterListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("filled by its screen")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { TitleRole = Qt::UserRole + 1, ImageRole, BadgeRole, ProgressRole, PlaceholderRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_tiles.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_tiles.size()); }
    const QList<PosterTile> &tiles() const { return m_tiles; }
    void setTiles(QList<PosterTile> tiles);

signals:
    void countChanged();

private:
    QList<PosterTile> m_tiles;
};
