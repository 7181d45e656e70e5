#pragma once

#include "api/records.h"
#include "data/parental_service.h"
#include "search/substring_index.h"
#include "series_list_models.h"
#include "series_services.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

// The series catalogue narrowed by category, text and sort order, with the followed series, their
// bookmarks and the "NOVO" badges of followed series with episodes newer than the last visit.
class SeriesBrowser : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the series screen")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(SeriesCategoryModel *categories READ categories CONSTANT)
    Q_PROPERTY(SeriesGridModel *grid READ grid CONSTANT)
    Q_PROPERTY(int selectedEntry READ selectedEntry NOTIFY filterChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY filterChanged)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY filterChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY filterChanged)
    Q_PROPERTY(QString searchHint READ searchHint NOTIFY filterChanged)
    Q_PROPERTY(QString query READ query NOTIFY filterChanged)
    Q_PROPERTY(QString sortKey READ sortKey NOTIFY filterChanged)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY filterChanged)
    Q_PROPERTY(int gridGeneration READ gridGeneration NOTIFY filterChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY filterChanged)
    Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY filterChanged)

public:
    static constexpr const char *kFollowingId = "__following__";

    SeriesBrowser(SeriesServices services, QObject *parent = nullptr);

    QCoro::Task<> _loadAll();
    void _applyFilter();
    void _searchSeries(const QString &text);
    void setSort(const QString &key);
    // none = "Todos"; the pseudo-category is a SeriesCategory with kFollowingId.
    QCoro::Task<> _selectCategory(std::optional<SeriesCategory> category);
    void _toggleFollowing(qint64 seriesId);
    // The series was opened: its badge goes at once.
    void clearNew(qint64 seriesId);
    void dispose() { m_alive = false; }

    bool loading() const { return m_loading; }
    SeriesCategoryModel *categories() const { return m_categoryModel; }
    SeriesGridModel *grid() const { return m_gridModel; }
    int selectedEntry() const;
    QString headerTitle() const;
    int shownCount() const { return int(m_shown.size()); }
    QString countText() const { return QString::number(m_shown.size()) + QStringLiteral(" séries"); }
    QString searchHint() const;
    QString query() const { return m_query; }
    QString sortKey() const { return m_sort; }
    QString sortLabel() const;
    int gridGeneration() const { return m_generation; }
    QString emptyText() const;
    QString emptyIcon() const;
    bool followingSelected() const;

    const QList<SeriesStream> &allSeries() const { return m_all; }
    const SeriesStream &shownAt(int row) const { return m_all.at(m_shown[size_t(row)]); }
    const QList<SeriesCategory> &categoryList() const { return m_categories; }
    const QList<qint64> &followedIds() const { return m_following; }
    const QMap<qint64, bool> &newEpisodes() const { return m_new; }
    const std::optional<SeriesCategory> &selected() const { return m_selected; }
    bool isFollowed(qint64 seriesId) const { return m_following.contains(seriesId); }

    // From the view.
    Q_INVOKABLE void entryActivated(int entry);
    Q_INVOKABLE void searchEdited(const QString &text) { _searchSeries(text); }
    Q_INVOKABLE void sortChosen(const QString &key) { setSort(key); }
    Q_INVOKABLE void followClicked(int row);
    Q_INVOKABLE void tileActivated(int row);

signals:
    void loadingChanged();
    void filterChanged();
    void followingChanged();
    // The text field is emptied by a change of category.
    void searchCleared();
    // The series panel closes on a change of category.
    void categorySelected();
    void seriesChosen(const SeriesStream &series);

private:
    void indexCatalogue();
    // The rows of the category, text and order, into the grid; the category column stays as it is.
    void filterRows();
    void rebuildCategories();
    void publishMarks();

    SeriesServices m_s;
    bool m_alive = true;
    bool m_loading = true;
    QList<SeriesStream> m_all;
    // Made once per catalogue: lower-cased names, the rows of each category, and the catalogue's
    // indexes in each sort order, so that a keystroke or a sort change is one pass.
    SubstringIndex m_names;
    QHash<QString, int> m_perCategory;
    std::vector<int> m_byRecent, m_byName;
    // Positions in m_all, in the grid's order.
    std::vector<int> m_shown;
    QList<SeriesCategory> m_categories;
    std::optional<SeriesCategory> m_selected;
    QString m_query;
    QString m_sort = QStringLiteral("recent");
    QList<qint64> m_following;
    QMap<qint64, bool> m_new;
    std::optional<ParentalConfig> m_config;
    int m_generation = 0;
    SeriesCategoryModel *m_categoryModel;
    SeriesGridModel *m_gridModel;
};
