#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <functional>

class LiveChannelBrowser;
class LivePlayback;

// The section's lists share one shape: rows read their owner's state when asked, a reset rebuilds
// them and a refresh re-reads the roles that change in place.
class LiveRowsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;
    void reset();
    void refresh();

protected:
    virtual QList<int> changingRoles() const = 0;
};

// Rows of the category list as shown (pseudo-categories included).
class CategoryListModel : public LiveRowsModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the live TV channel browser")

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, KindRole, CountRole, SubtitleRole, LockedRole };
    explicit CategoryListModel(LiveChannelBrowser &browser);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QList<int> changingRoles() const override;

private:
    LiveChannelBrowser &m_browser;
};

// Rows of the open category's channel list (or the search results). Only rows on screen get a
// delegate; the rows read the browser's state when asked.
class ChannelListModel : public LiveRowsModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the live TV channel browser")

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
    explicit ChannelListModel(LiveChannelBrowser &browser);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Moves one row; apply changes the data between the model's begin and end.
    void moveRow(int from, int to, const std::function<void()> &apply);

protected:
    QList<int> changingRoles() const override;

private:
    LiveChannelBrowser &m_browser;
};

// The full-screen channel strip: the displayed channels, or all channels when none is displayed.
class StripListModel : public LiveRowsModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the live TV full-screen layout")

public:
    enum Role { StreamIdRole = Qt::UserRole + 1, NameRole, LogoRole, SelectedRole };
    StripListModel(const LiveChannelBrowser &browser, const LivePlayback &playback, QObject *parent);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QList<int> changingRoles() const override;

private:
    const LiveChannelBrowser &m_browser;
    const LivePlayback &m_playback;
};
