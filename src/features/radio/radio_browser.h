#pragma once

#include "api/records.h"
#include "data/parental_service.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <optional>

class FavoritesService;
class PinDialogHost;
class RadioBrowser;
class XtreamService;

// The category list of the sidebar: "Todas" first, then the radio categories, with their counts.
class RadioCategoryListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the radio browser")

public:
    enum Role { NameRole = Qt::UserRole + 1, CountRole, AllRole, CategoryIdRole };
    explicit RadioCategoryListModel(RadioBrowser &browser);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void reset();

private:
    RadioBrowser &m_browser;
};

// The displayed stations; rows read the browser's state when asked.
class RadioStationListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the radio browser")

public:
    enum Role { StreamIdRole = Qt::UserRole + 1, NameRole, ArtRole, FavoriteRole, CurrentRole };
    explicit RadioStationListModel(RadioBrowser &browser);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void reset();
    // The favourite and current marks changed in place.
    void refresh();

private:
    RadioBrowser &m_browser;
};

// The radio sidebar: the categories found among the live ones by name, the stations, the station
// search, favourites and the PIN of protected categories. A chosen station leaves through
// stationChosen(); playing it is not its business.
class RadioBrowser : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the radio section")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(RadioCategoryListModel *categories READ categoryRows CONSTANT)
    Q_PROPERTY(RadioStationListModel *stations READ stationRows CONSTANT)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY listChanged)
    Q_PROPERTY(int headerCount READ displayedCount NOTIFY listChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY listChanged)
    Q_PROPERTY(bool categoryOpen READ categoryOpen NOTIFY listChanged)
    Q_PROPERTY(int listGeneration READ listGeneration NOTIFY listChanged)
    Q_PROPERTY(int allCount READ allCount NOTIFY loadingChanged)

public:
    struct Services
    {
        XtreamService &xtream;
        FavoritesService &favorites;
        ParentalService &parental;
        PinDialogHost &pin;
    };

    explicit RadioBrowser(Services services, QObject *parent = nullptr);

    // Radio categories by name: lower case containing one of these.
    static bool isRadioCategoryName(const QString &name);

    bool loading() const { return m_loading; }
    RadioCategoryListModel *categoryRows() const { return m_categoryRows; }
    RadioStationListModel *stationRows() const { return m_stationRows; }
    QString headerTitle() const;
    QString searchQuery() const { return m_query; }
    bool categoryOpen() const { return m_open.has_value(); }
    std::optional<LiveCategory> openCategory() const { return m_open; }
    int listGeneration() const { return m_generation; }

    const QList<LiveCategory> &categories() const { return m_categories; }
    const QList<LiveChannel> &allStations() const { return m_stations; }
    int allCount() const { return int(m_stations.size()); }
    int countIn(const QString &categoryId) const { return m_countByCategory.value(categoryId, 0); }
    int displayedCount() const { return int(m_displayed.size()); }
    const LiveChannel &displayedAt(int row) const { return m_stations.at(m_displayed.at(row)); }
    QList<LiveChannel> displayedStations() const;
    // Row of the station among the displayed ones, -1 when absent.
    int displayedIndexOf(qint64 streamId) const;
    bool isFavorite(qint64 streamId) const { return m_favorites.contains(streamId); }
    bool isCurrent(qint64 streamId) const { return m_current && *m_current == streamId; }

    QCoro::Task<> _loadAll();
    QCoro::Task<> _selectCategory(std::optional<LiveCategory> c);
    void _searchChannels(const QString &text);
    void _toggleFavorite(qint64 streamId);

    // The station that plays; its row is marked.
    void setCurrent(std::optional<qint64> streamId);
    void dispose() { m_alive = false; }

    // Row 0 is "Todas".
    Q_INVOKABLE void categoryActivated(int row);
    Q_INVOKABLE void backToCategories();
    Q_INVOKABLE void stationActivated(int row);
    Q_INVOKABLE void searchEdited(const QString &text) { _searchChannels(text); }
    Q_INVOKABLE void clearSearch() { _searchChannels(QString()); }
    Q_INVOKABLE void toggleFavorite(qint64 streamId) { _toggleFavorite(streamId); }

signals:
    void loadingChanged();
    // The displayed stations, the open category or the search changed (a new list generation).
    void listChanged();
    void favoritesChanged();
    void stationChosen(const LiveChannel &station);

private:
    QList<int> stationsOf(const std::optional<LiveCategory> &c) const;
    void setDisplayed(QList<int> displayed);

    Services m_s;
    bool m_alive = true;
    bool m_loading = true;
    QList<LiveCategory> m_categories;
    QList<LiveChannel> m_stations;
    QList<QString> m_lowered;
    QHash<QString, int> m_countByCategory;
    QList<int> m_displayed;
    QSet<qint64> m_favorites;
    std::optional<ParentalConfig> m_config;
    std::optional<LiveCategory> m_open;
    QString m_query;
    int m_generation = 0;
    std::optional<qint64> m_current;
    RadioCategoryListModel *m_categoryRows;
    RadioStationListModel *m_stationRows;
};
