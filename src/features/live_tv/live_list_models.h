#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <functional>

class LiveTvScreenModel;

// Rows of the category list as shown (pseudo-categories included).
class CategoryListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the live TV screen model")

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, KindRole, CountRole, SubtitleRole, LockedRole };
    explicit CategoryListModel(LiveTvScreenModel &screen);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void reset();
    void refresh();

private:
    LiveTvScreenModel &m_screen;
};

// Rows of the open category's channel list (or the search results). Only rows on screen get a
// delegate; the rows read the screen's state when asked.
class ChannelListModel : public QAbstractListModel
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
    explicit ChannelListModel(LiveTvScreenModel &screen);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void reset();
    void refresh();
    // Moves one row; apply changes the data between the model's begin and end.
    void moveRow(int from, int to, const std::function<void()> &apply);

private:
    LiveTvScreenModel &m_screen;
};

// The full-screen channel strip: the displayed channels, or all channels when none is displayed.
class StripListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the live TV screen model")

public:
    enum Role { StreamIdRole = Qt::UserRole + 1, NameRole, LogoRole, SelectedRole };
    explicit StripListModel(LiveTvScreenModel &screen);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void reset();
    void refresh();

private:
    LiveTvScreenModel &m_screen;
};
