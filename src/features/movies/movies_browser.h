#pragma once

#include "api/records.h"
#include "data/parental_service.h"
#include "search/substring_index.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class Clock;
class MoviesBrowser;
class PinDialogHost;
class XtreamService;

// The categories of the column below "Todos", as shown (kid-reduced in kid mode), with their counts.
class MovieCategoryModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the movies browser")

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, CountRole, SelectedRole };
    explicit MovieCategoryModel(MoviesBrowser &browser);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void reset();
    void refreshSelection();

private:
    MoviesBrowser &m_browser;
};

// The poster grid: rows are positions in the shown list, which holds indices into the shared
// catalogue; only rows near the screen are ever asked for.
class MovieGridModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the movies browser")

public:
    enum Role { StreamIdRole = Qt::UserRole + 1, NameRole, PosterRole, BadgeRole };
    MovieGridModel(MoviesBrowser &browser, const Clock &clock);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void reset();
    // The shown list changed: the rows both lists have change in place and only the difference in
    // length is inserted or removed, so the grid keeps the delegates it has instead of building them
    // all again.
    void refresh();

private:
    MoviesBrowser &m_browser;
    const Clock &m_clock;
    // The rows the views were told of; the shown list may already be longer or shorter.
    int m_rows = 0;
};

// The movies browser: categories with their counts, the filter pass (category, search, sort), the PIN
// of protected categories, and the grid's column count. A chosen movie leaves through movieChosen().
class MoviesBrowser : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the movies screen")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(MovieCategoryModel *categories READ categoryRows CONSTANT)
    Q_PROPERTY(MovieGridModel *grid READ gridRows CONSTANT)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY filterChanged)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY filterChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY filterChanged)
    Q_PROPERTY(QString searchHint READ searchHint NOTIFY filterChanged)
    Q_PROPERTY(QString query READ query NOTIFY filterChanged)
    Q_PROPERTY(QString sortKey READ sortKey NOTIFY filterChanged)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY filterChanged)
    Q_PROPERTY(bool categorySelected READ categorySelected NOTIFY filterChanged)
    // "Todos": the whole catalogue, also in kid mode.
    Q_PROPERTY(int totalCount READ totalCount NOTIFY loadingChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY filterChanged)
    Q_PROPERTY(int gridGeneration READ gridGeneration NOTIFY filterChanged)
    Q_PROPERTY(bool sortSheetOpen READ sortSheetOpen NOTIFY sortSheetOpenChanged)

public:
    static constexpr double kGridWidthShare = 0.78;
    static constexpr double kColumnHeightShare = 0.18;
    static constexpr int kMinColumns = 3;
    static constexpr int kMaxColumns = 8;
    static constexpr double kTileRatio = 0.58;

    struct Services
    {
        XtreamService &xtream;
        ParentalService &parental;
        PinDialogHost &pin;
        const Clock &clock;
    };

    explicit MoviesBrowser(Services services, QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    MovieCategoryModel *categoryRows() const { return m_categoryRows; }
    MovieGridModel *gridRows() const { return m_gridRows; }
    QString headerTitle() const;
    int shownCount() const { return int(m_shown.size()); }
    QString countText() const;
    QString searchHint() const;
    QString query() const { return m_query; }
    QString sortKey() const { return m_sortKey; }
    QString sortLabel() const;
    bool categorySelected() const { return m_selected.has_value(); }
    int totalCount() const { return int(m_all.size()); }
    bool empty() const { return !m_loading && m_shown.empty(); }
    int gridGeneration() const { return m_generation; }
    bool sortSheetOpen() const { return m_sortSheetOpen; }

    const QList<VodStream> &allMovies() const { return m_all; }
    const QList<VodCategory> &categoryList() const { return m_categories; }
    const VodStream &shownAt(int row) const { return m_all.at(m_shown[size_t(row)]); }
    QList<VodStream> shownMovies() const;
    std::optional<VodCategory> selectedCategory() const { return m_selected; }
    // Movies of the whole catalogue in this category.
    int countIn(const QString &categoryId) const { return m_counts.value(categoryId); }
    const XtreamCredentials &line() const { return m_line; }

    static int columnsFor(double width, double height);
    Q_INVOKABLE int columns(double width, double height) const { return columnsFor(width, height); }

    QCoro::Task<> _loadAll();
    // Runs the pass on a catalogue given directly (the benchmark, and _loadAll's last step).
    void setCatalogue(QList<VodCategory> categories, QList<VodStream> movies, ParentalConfig config);
    void _applyFilter();
    void _searchMovies(const QString &text);
    void setSortKey(const QString &key);
    QCoro::Task<> _selectCategory(std::optional<VodCategory> category);
    QString streamUrlFor(const VodStream &movie) const;
    void dispose();

    Q_INVOKABLE void categoryActivated(int row);
    Q_INVOKABLE void allActivated();
    Q_INVOKABLE void searchEdited(const QString &text) { _searchMovies(text); }
    Q_INVOKABLE void chooseSort(const QString &key);
    Q_INVOKABLE void openSortSheet();
    Q_INVOKABLE void closeSortSheet();
    Q_INVOKABLE void movieActivated(int row);

signals:
    void loadingChanged();
    void filterChanged();
    void sortSheetOpenChanged();
    // The text field is emptied (a category was chosen).
    void queryCleared();
    void movieChosen(const VodStream &movie, const QString &streamUrl);

private:
    void setSortSheetOpen(bool open);
    const std::vector<int> *orderFor(const QString &key) const;

    Services m_s;
    bool m_alive = true;
    bool m_loading = true;
    XtreamCredentials m_line;
    QList<VodStream> m_all;
    // Lower-cased names, made once per catalogue so a keystroke does not lower-case it again.
    SubstringIndex m_names;
    // The catalogue's indexes in each sort order.
    std::vector<int> m_byRecent, m_byOldest, m_byName;
    QList<VodCategory> m_categories;
    QHash<QString, int> m_counts;
    // Each movie's category as a number (its place among the catalogue's category ids), so the pass
    // compares numbers rather than texts.
    std::vector<int> m_categoryOf;
    QHash<QString, int> m_categoryNumber;
    std::optional<ParentalConfig> m_config;
    std::optional<VodCategory> m_selected;
    QString m_query;
    QString m_sortKey = QStringLiteral("recent");
    std::vector<int> m_shown;
    // What the shown list was made from: a longer query over the same category and sort only narrows it.
    QString m_shownQuery;
    bool m_shownValid = false;
    // The rows found for each shorter query typed on the way to the shown one (same category and
    // order): a backspace takes them back instead of searching again.
    std::vector<std::pair<QString, std::vector<int>>> m_earlier;
    int m_generation = 0;
    bool m_sortSheetOpen = false;
    MovieCategoryModel *m_categoryRows;
    MovieGridModel *m_gridRows;
};
