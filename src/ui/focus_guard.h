#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQuickWindow;

// What a page or dialog names as the control the guard gives the focus to:
// `FocusGuard.defaultItem: playButton` on the page's root item or on the Popup.
class FocusGuardAttached : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QQuickItem *defaultItem READ defaultItem WRITE setDefaultItem NOTIFY defaultItemChanged)

public:
    explicit FocusGuardAttached(QObject *attachee);
    ~FocusGuardAttached() override;

    QQuickItem *defaultItem() const { return m_defaultItem; }
    void setDefaultItem(QQuickItem *item);

signals:
    void defaultItemChanged();

private:
    QPointer<QQuickItem> m_defaultItem;
};

// The net under every screen: the focus must sit on a visible, opaque, enabled control of the top page
// or of the open dialog. When it does not (and the window has settled: no page transition, no dialog
// fading), the guard prints "[FOCUS-LOST] <objectName or class> (<reason>)" and gives the focus to the
// default item of the top page or dialog: the one it names (FocusGuard.defaultItem), else its first
// control in reading order. A focus on the window's root or on a container of the page counts as lost
// once a key has been pressed and the page offers a control.
class FocusGuard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Installed on a window from C++")
    QML_ATTACHED(FocusGuardAttached)

public:
    // How long a state must hold before it counts: queued focus calls and stack changes settle first.
    static constexpr int kSettleMs = 200;

    using Sink = std::function<void(const QString &message)>;

    // The guard lives as long as the window. The sink receives "<name> (<reason>)"; without one the
    // line goes to the console.
    static FocusGuard *install(QQuickWindow *window, Sink sink = {});
    static FocusGuardAttached *qmlAttachedProperties(QObject *object) { return new FocusGuardAttached(object); }

    // The page or dialog the focus belongs to now, and the item the guard would give the focus to.
    QQuickItem *topScope() const;
    QQuickItem *defaultItemOf(QQuickItem *scope) const;

    // Runs the check now (tests; the guard itself runs it once the window has settled).
    Q_INVOKABLE void checkNow();

signals:
    void focusLost(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FocusGuard(QQuickWindow *window, Sink sink);
    void schedule();
    void watchFocusChain();
    QQuickItem *stackView() const;
    QQuickItem *topPage() const;
    QQuickItem *topDialog() const;
    bool settled() const;
    // The reason, and in `lost` the control that lost the focus.
    QString problem(QQuickItem *focused, QQuickItem *page, QQuickItem *dialog, QQuickItem *&lost) const;

    QPointer<QQuickWindow> m_window;
    Sink m_sink;
    QTimer m_settle;
    bool m_keySeen = false;
    QList<QMetaObject::Connection> m_chain;
    QPointer<QQuickItem> m_watchedStack;
    // The focused control before the last change: disabling a control moves the focus to its scope.
    QPointer<QQuickItem> m_previous;
    QPointer<QQuickItem> m_current;
};
