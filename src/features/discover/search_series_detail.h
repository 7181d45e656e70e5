#pragma once

#include "discover_services.h"

#include "api/records.h"
#include "screen_navigator.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The episodes of one season as rows: the number in its box and the title (or "Episódio N").
class EpisodeRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("filled by the series screen of the search")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { NumberRole = Qt::UserRole + 1, LabelRole };
    using QAbstractListModel::QAbstractListModel;

    static QString labelFor(const Episode &e);

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_episodes.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_episodes.size()); }
    const QList<Episode> &episodes() const { return m_episodes; }
    void setEpisodes(QList<Episode> episodes);

signals:
    void countChanged();

private:
    QList<Episode> m_episodes;
};

// The compact series screen the search opens: the series' header, its seasons as tabs in text order
// (10 before 2) and the episodes of the open tab, each playing full screen.
class SearchSeriesDetail : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened from the search results")
    Q_PROPERTY(bool loading READ loading NOTIFY loadedChanged)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString cover READ cover CONSTANT)
    Q_PROPERTY(QString genre READ genre NOTIFY loadedChanged)
    Q_PROPERTY(QString plot READ plot NOTIFY loadedChanged)
    Q_PROPERTY(QStringList seasonTabs READ seasonTabs NOTIFY loadedChanged)
    Q_PROPERTY(int currentSeason READ currentSeason NOTIFY currentSeasonChanged)
    Q_PROPERTY(EpisodeRowsModel *episodes READ episodes CONSTANT)

public:
    SearchSeriesDetail(DiscoverServices services, SeriesStream series, QObject *parent = nullptr);
    ~SearchSeriesDetail() override;

    bool loading() const { return m_loading; }
    QString name() const { return m_series.name; }
    QString cover() const { return m_series.cover; }
    QString genre() const { return m_detail.info.genre; }
    QString plot() const { return m_detail.info.plot; }
    // The season keys sorted as text.
    QStringList seasonKeys() const { return m_seasons; }
    QStringList seasonTabs() const;
    int currentSeason() const { return m_current; }
    EpisodeRowsModel *episodes() const { return m_episodes; }

    QCoro::Task<> load();

    Q_INVOKABLE void selectSeason(int index);
    // A row or its play button: the episode full screen.
    Q_INVOKABLE void playEpisode(int index);
    // The back tile.
    Q_INVOKABLE void close();

signals:
    void loadedChanged();
    void currentSeasonChanged();

private:
    DiscoverServices m_s;
    SeriesStream m_series;
    bool m_alive = true;
    bool m_loading = true;
    XtreamCredentials m_line;
    SeriesDetail m_detail;
    QStringList m_seasons;
    int m_current = 0;
    EpisodeRowsModel *m_episodes;
};
