#pragma once

#include "home_shell_model.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// What an item of the bar is to the focus rules: a section's button or the kid-mode switch.
class HomeBarRole : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int section MEMBER m_section NOTIFY roleChanged)
    Q_PROPERTY(bool kidSwitch MEMBER m_kidSwitch NOTIFY roleChanged)

public:
    using QObject::QObject;
    int section() const { return m_section; }
    bool kidSwitch() const { return m_kidSwitch; }

signals:
    void roleChanged();

private:
    int m_section = -1;
    bool m_kidSwitch = false;
};

// The home shell's focus rules in its window: the first focus on the current section's button, the
// return to it after Arrow Up, and Arrow Down from the Movies or Series button into the section's
// `entryFocusItem`. The shell decides; this watches the window's focus and key-downs (never consuming
// them, except the Down it acts on) and moves the focus. Bar items declare `HomeBarFocus.section` or
// `HomeBarFocus.kidSwitch`.
class HomeBarFocus : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(HomeBarRole)
    Q_PROPERTY(HomeShellModel *shell MEMBER m_shell NOTIFY shellChanged REQUIRED)
    Q_PROPERTY(QQuickItem *bar MEMBER m_bar NOTIFY barChanged)
    Q_PROPERTY(QQuickItem *sectionView MEMBER m_sectionView NOTIFY sectionViewChanged)

public:
    explicit HomeBarFocus(QQuickItem *parent = nullptr);
    ~HomeBarFocus() override;

    static HomeBarRole *qmlAttachedProperties(QObject *object) { return new HomeBarRole(object); }

signals:
    void shellChanged();
    void barChanged();
    void sectionViewChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusMoved();
    void focusCurrentButton();
    void enterSection(bool retryOnce);
    QQuickItem *buttonFor(QQuickItem *under, int section) const;

    QPointer<HomeShellModel> m_shell;
    QPointer<QQuickItem> m_bar;
    QPointer<QQuickItem> m_sectionView;
    QPointer<QQuickWindow> m_window;
};
