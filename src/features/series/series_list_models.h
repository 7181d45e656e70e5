#pragma once

#include "api/records.h"

#include <QAbstractListModel>
#include <QMap>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <vector>

// The series grid: one row per shown series, over the browser's catalogue.
class SeriesGridModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the series browser")

public:
    enum Role { NameRole = Qt::UserRole + 1, CoverRole, IsNewRole, FollowedRole, SeriesIdRole };

    using QAbstractListModel::QAbstractListModel;

    // `shown`: positions in `catalogue`, which the caller keeps alive and changes only before the
    // next reset. The rows both lists have change in place and only the difference in length is
    // inserted or removed, so the grid keeps the delegates it has instead of building them all again.
    void reset(const QList<SeriesStream> *catalogue, std::vector<int> shown);
    // Bookmarks and badges change without changing the rows.
    void setMarks(QSet<qint64> followed, QMap<qint64, bool> newEpisodes);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const QList<SeriesStream> *m_catalogue = nullptr;
    std::vector<int> m_shown;
    // The rows the views were told of; the list may already be longer or shorter.
    int m_rows = 0;
    QSet<qint64> m_followed;
    QMap<qint64, bool> m_new;
};

// The entries of the category column: "Todos", "⏰ A Seguir", then the categories.
class SeriesCategoryModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the series browser")

public:
    enum Role { NameRole = Qt::UserRole + 1, CountRole, BadgeRole, SelectedRole, CategoryIdRole };

    struct Entry
    {
        QString id; // "" for "Todos"
        QString name;
        int count = 0;
        int badge = 0; // shown instead of the count when above 0
    };

    using QAbstractListModel::QAbstractListModel;

    void reset(QList<Entry> entries, const QString &selectedId);
    void setSelected(const QString &selectedId);
    const QList<Entry> &entries() const { return m_entries; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Entry> m_entries;
    QString m_selected;
};

// The episode rows of the selected season.
class EpisodeRowModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the series screens")

public:
    enum Role { NumberRole = Qt::UserRole + 1, TitleRole, DurationRole, ProgressRole };

    using QAbstractListModel::QAbstractListModel;

    // progress: history id -> watched fraction; seriesId builds the ids.
    void reset(QList<Episode> episodes, qint64 seriesId, QHash<QString, double> progress);
    const QList<Episode> &episodes() const { return m_episodes; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The bar shows above this fraction.
    static constexpr double kProgressShownAbove = 0.01;

private:
    QList<Episode> m_episodes;
    qint64 m_seriesId = 0;
    QHash<QString, double> m_progress;
};
