#pragma once

#include "data/parental_service.h"
#include "screen_navigator.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <optional>

class XtreamService;

// One category as the management screen lists it.
struct ManagedCategory
{
    QString id;
    QString name;
};

// The categories of one tab with whether each is on; the tiles bind to it.
class CategorySwitchList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the category management screen")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, OnRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }

    void setRows(QList<ManagedCategory> rows, QList<bool> on);
    // Only the switches changed: no reset, so the focused tile keeps its place.
    void setOn(QList<bool> on);
    ManagedCategory at(int row) const { return m_rows.value(row); }
    bool isOn(int row) const { return m_on.value(row); }

signals:
    void countChanged();

private:
    QList<ManagedCategory> m_rows;
    QList<bool> m_on;
};

// Category management: which categories the PIN protects (parental) or kid mode shows (kid), over
// the provider's live, movie and series categories in three tabs. Every switch is written at once.
class CategoryManagementScreen : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened from the settings")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(bool kidMode READ kidMode CONSTANT)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    Q_PROPERTY(int currentTab READ currentTab NOTIFY currentTabChanged)
    Q_PROPERTY(CategorySwitchList *categories READ categories CONSTANT)

public:
    enum class ManagementMode { parental, kid };
    enum Tab { Live = 0, Movies = 1, Series = 2 };

    CategoryManagementScreen(ManagementMode mode, XtreamService &xtream, ParentalService &parental,
                             QObject *parent = nullptr);

    ManagementMode mode() const { return m_mode; }
    bool loading() const { return m_loading; }
    QString title() const;
    QString hint() const;
    bool kidMode() const { return m_mode == ManagementMode::kid; }
    QStringList tabs() const;
    int currentTab() const { return m_tab; }
    CategorySwitchList *categories() const { return m_list; }

    // Whether a category is on under the loaded configuration (off before it is loaded).
    bool isOn(const QString &id, const QString &name) const;

    Q_INVOKABLE void selectTab(int tab);
    // Clicking a tile or Enter on it.
    Q_INVOKABLE void toggle(int row);

    QCoro::Task<> _load();

signals:
    void loadingChanged();
    void currentTabChanged();

private:
    void showTab(bool switchesOnly);
    QList<bool> switchesOf(const QList<ManagedCategory> &rows) const;

    ManagementMode m_mode;
    XtreamService &m_xtream;
    ParentalService &m_parental;
    bool m_loading = true;
    int m_tab = Live;
    QList<ManagedCategory> m_lists[3];
    std::optional<ParentalConfig> m_config;
    CategorySwitchList *m_list;
};
