#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// One tile of the settings' right column: an item with a badge, a switch or a chevron, or a
// tutorial card with its tip.
struct SettingsItem
{
    enum class Trailing { none, badge, toggle, chevron };

    QString id;
    QString icon;
    QString tint;
    QString title;
    QString subtitle;
    Trailing trailing = Trailing::none;
    QString badge;
    QString badgeColor;
    bool on = false;
    QString tip; // tutorial cards only

    bool operator==(const SettingsItem &) const = default;
};

class SettingsItemList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the settings")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        IconRole,
        TintRole,
        TitleRole,
        SubtitleRole,
        TrailingRole,
        BadgeRole,
        BadgeColorRole,
        OnRole,
        TipRole,
    };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_items.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_items.size()); }

    // The same ids in the same order change in place, so the focused tile stays focused.
    void setItems(QList<SettingsItem> items);
    const QList<SettingsItem> &all() const { return m_items; }
    // The item with that id, or an empty one.
    SettingsItem find(const QString &id) const;

signals:
    void countChanged();

private:
    QList<SettingsItem> m_items;
};
