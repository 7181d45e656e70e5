#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One tile of a kids row, as drawn.
struct KidsTile
{
    QString title;
    QString secondLine;
    QString image;
    bool contain = false; // the picture is fitted whole (channel logos) rather than cropped to fill
};

// The tiles of one row. Their colour cycles by position.
class KidsTileModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the kids home")

public:
    enum Role { TitleRole = Qt::UserRole + 1, SecondLineRole, ImageRole, ContainRole, AccentRole };

    explicit KidsTileModel(QList<KidsTile> tiles, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    static QColor tileColour(int position);

private:
    QList<KidsTile> m_tiles;
};

// One row of the kids home: its heading and its tiles.
class KidsRow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the kids home")
    Q_PROPERTY(int kind READ kind CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString symbol READ symbol CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    // Tile height as a share of the tile width.
    Q_PROPERTY(qreal heightFactor READ heightFactor CONSTANT)
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(KidsTileModel *tiles READ tiles CONSTANT)

public:
    enum Kind { ContinueWatching, Channels, Movies, Series };
    Q_ENUM(Kind)

    KidsRow(Kind kind, QList<KidsTile> tiles, QObject *parent = nullptr);

    int kind() const { return m_kind; }
    QString title() const;
    QString symbol() const;
    QColor accent() const;
    qreal heightFactor() const;
    // A short name for the row's tiles' object names ("movies" -> kids_movies_0).
    QString key() const;
    KidsTileModel *tiles() const { return m_tiles; }

private:
    Kind m_kind;
    KidsTileModel *m_tiles;
};
