#pragma once

#include "api/records.h"

#include <QAbstractListModel>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class CatchupBrowser;

// Rows of the categories that hold an archive channel.
class CatchupCategoryModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the catch-up browser")

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, SubtitleRole };
    explicit CatchupCategoryModel(CatchupBrowser &browser);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void reset();

private:
    CatchupBrowser &m_browser;
};

// Rows of the open category's archive channels.
class CatchupChannelModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the catch-up browser")

public:
    enum Role { StreamIdRole = Qt::UserRole + 1, NameRole, LogoRole, SelectedRole };
    explicit CatchupChannelModel(CatchupBrowser &browser);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void reset();
    void refreshSelection();

private:
    CatchupBrowser &m_browser;
};

// The catch-up sidebar: the categories that hold an archive channel, the archive channels of the
// open one, the selected channel's row and which row takes the focus. A picked channel leaves through
// channelPicked().
class CatchupBrowser : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the catch-up screen")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool noArchive READ noArchive NOTIFY loadingChanged)
    Q_PROPERTY(bool showingChannels READ showingChannels NOTIFY showingChannelsChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY headerChanged)
    Q_PROPERTY(int headerCount READ headerCount NOTIFY headerChanged)
    Q_PROPERTY(int generation READ generation NOTIFY showingChannelsChanged)
    Q_PROPERTY(CatchupCategoryModel *categories READ categoryRows CONSTANT)
    Q_PROPERTY(CatchupChannelModel *channels READ channelRows CONSTANT)

public:
    enum ListKind { CategoryList = 0, ChannelList = 1 };
    Q_ENUM(ListKind)

    explicit CatchupBrowser(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    bool noArchive() const { return !m_loading && m_archive.isEmpty(); }
    bool showingChannels() const { return m_open.has_value(); }
    QString headerTitle() const;
    int headerCount() const;
    int generation() const { return m_generation; }
    CatchupCategoryModel *categoryRows() const { return m_categoryRows; }
    CatchupChannelModel *channelRows() const { return m_channelRows; }

    const QList<LiveCategory> &categories() const { return m_categories; }
    const QList<LiveChannel> &archiveChannels() const { return m_archive; }
    int displayedCount() const { return int(m_displayed.size()); }
    const LiveChannel &displayedAt(int row) const { return m_archive.at(m_displayed.at(row)); }
    QList<LiveChannel> displayedChannels() const;
    int archiveCountIn(const QString &categoryId) const;
    std::optional<LiveCategory> openCategory() const { return m_open; }
    bool isSelected(qint64 streamId) const { return m_selected == streamId; }
    // The rows a list built afresh puts the focus on.
    int categoryFocusIndex() const;
    int channelFocusIndex() const;

    // The first load's result: the server's categories and channels in server order.
    void setCatalogue(const QList<LiveCategory> &categories, const QList<LiveChannel> &channels);
    void _selectCategory(std::optional<LiveCategory> c);
    // The selected channel: its row is marked and takes the focus when the list is built again.
    void markSelected(qint64 streamId);

    Q_INVOKABLE void categoryActivated(int row);
    Q_INVOKABLE void channelActivated(int row);
    // A key on a channel row that the tile did not handle itself; true when consumed.
    Q_INVOKABLE bool channelKey(int key, int modifiers, bool release = false);
    Q_INVOKABLE void backToCategories() { _selectCategory(std::nullopt); }

signals:
    void loadingChanged();
    void showingChannelsChanged();
    void headerChanged();
    void channelPicked(const LiveChannel &channel);
    // The shown list makes `index` its current row and takes the keyboard focus.
    void listFocusRequested(int list, int index);

private:
    bool m_loading = true;
    QList<LiveCategory> m_categories;
    QList<LiveChannel> m_archive;
    QHash<QString, int> m_countByCategory;
    QList<int> m_displayed;
    std::optional<LiveCategory> m_open;
    std::optional<QString> m_lastOpenedId;
    std::optional<qint64> m_selected;
    int m_generation = 0;
    CatchupCategoryModel *m_categoryRows;
    CatchupChannelModel *m_channelRows;
};
