#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <functional>

class LiveTvScreenModel;

// The screen's lists share one shape: rows read the screen's state when asked, a reset rebuilds
// them and a refresh re-reads the roles that change in place.
class ScreenRowsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit ScreenRowsModel(LiveTvScreenModel &screen);
    void reset();
    void refresh();

protected:
    virtual QList<int> changingRoles() const = 0;
    LiveTvScreenModel &m_screen;
};

// Rows of the category list as shown (pseudo-categories included).
class CategoryListModel : public ScreenRowsModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the live TV screen model")

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, KindRole, CountRole, SubtitleRole, LockedRole };
    using ScreenRowsModel::ScreenRowsModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QList<int> changingRoles() const override;
};

// Rows of the open category's channel list (or the search results). Only rows on screen get a
// delegate; the rows read the screen's state when asked.
class ChannelListModel : public ScreenRowsModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the live TV screen model")

public:
    enum Role {
        StreamIdRole = Qt::UserRole + 1,
        NameRole,
        LogoRole,
        FavoriteRole,
        SelectedRole,
        MovingRole,
        HeaderRole
    };
    using ScreenRowsModel::ScreenRowsModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Moves one row; apply changes the data between the model's begin and end.
    void moveRow(int from, int to, const std::function<void()> &apply);

protected:
    QList<int> changingRoles() const override;
};

// The full-screen channel strip: the displayed channels, or all channels when none is displayed.
class StripListModel : public ScreenRowsModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the live TV screen model")

public:
    enum Role { StreamIdRole = Qt::UserRole + 1, NameRole, LogoRole, SelectedRole };
    using ScreenRowsModel::ScreenRowsModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QList<int> changingRoles() const override;
};
