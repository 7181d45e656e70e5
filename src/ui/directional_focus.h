#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

// Geometric focus movement: from the focused item to the nearest focusable item in a direction,
// within the current navigation scope (a dialog, or an item declaring `navigationScope: true`, such
// as each screen). A scope that also declares `navigationExits` (say ["up"]) lets those directions
// continue into the scope around it when nothing inside lies that way.
namespace DirectionalFocus {

enum class Direction { Up, Down, Left, Right };

// Index of the best candidate rectangle in that direction, or -1. Candidates overlapping the source's
// band (its extent across the axis) win, nearest first; otherwise the score is the distance along the
// axis plus the offset of the centres across it.
int pick(const QRectF &from, const QList<QRectF> &candidates, Direction direction);

// The scope `item` belongs to: its nearest ancestor that is a dialog or declares navigationScope.
QQuickItem *scopeOf(QQuickItem *item);

// Visible, enabled, tab-focusable descendants of `scope`, with their visible rectangles in scene
// coordinates (clipped by clipping ancestors).
struct Candidate
{
    QQuickItem *item;
    QRectF rect;
};
QList<Candidate> focusables(QQuickItem *scope);

// The item focus should move to from `from` (nullptr: none). With no `from`, the first focusable of
// `fallbackScope` in reading order.
QQuickItem *next(QQuickItem *from, Direction direction, QQuickItem *fallbackScope = nullptr);

bool isTextInput(const QQuickItem *item);

} // namespace DirectionalFocus

// Placed once in a window: arrow keys that no item consumed move the focus geometrically. While a
// text field has the focus the arrows belong to its caret.
class DirectionalFocusNavigator : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // Where to look when nothing has the focus (the navigator's top screen).
    Q_PROPERTY(QQuickItem *fallbackScope READ fallbackScope WRITE setFallbackScope NOTIFY fallbackScopeChanged)

public:
    explicit DirectionalFocusNavigator(QQuickItem *parent = nullptr);

    QQuickItem *fallbackScope() const { return m_fallbackScope; }
    void setFallbackScope(QQuickItem *scope);

    // Moves the focus; true when it moved.
    Q_INVOKABLE bool move(int direction);

signals:
    void fallbackScopeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_fallbackScope;
};
