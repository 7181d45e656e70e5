/*
 * Moves keyboard focus geometrically between Qt Quick items. The navigator item filters key
 * presses on its window's content item, maps them through KeyMap to a direction and calls move,
 * which asks next for a target. next finds the focused item's scope and gathers that scope's
 * visible focusable descendants with collect. pick then chooses the nearest rectangle; when none
 * lies that way and the scope opens in that direction, the search widens to the enclosing scope
 * and tries again. The navigator keeps its window in a guarded pointer and moves its filter
 * whenever the item changes scene.
 */
#include "directional_focus.h"

#include "key_map.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <limits>

namespace DirectionalFocus {

namespace {

bool vertical(Direction d)
{
    return d == Direction::Up || d == Direction::Down;
}

// How far `c` lies beyond `from` in the direction; negative when it is not beyond. A quarter of the
// smaller extent is tolerated so that a tile scaled on focus does not hide its neighbours.
qreal along(const QRectF &from, const QRectF &c, Direction d)
{
    // Going down from a 100-high tile to a 60-high one, tol is 15: a candidate whose top sits 10
    // above the source's bottom gives gap -10 and counts as distance 0, while one 20 above is
    // rejected.
    const qreal tol = vertical(d) ? std::min(from.height(), c.height()) * 0.25
                                  : std::min(from.width(), c.width()) * 0.25;
    qreal gap = 0;
    switch (d) {
    case Direction::Up:
        // A candidate's centre must lie beyond the source's centre, so an item sharing the
        // source's centre is never in any direction.
        if (c.center().y() >= from.center().y())
            return -1;
        gap = from.top() - c.bottom();
        break;
    case Direction::Down:
        if (c.center().y() <= from.center().y())
            return -1;
        gap = c.top() - from.bottom();
        break;
    case Direction::Left:
        if (c.center().x() >= from.center().x())
            return -1;
        gap = from.left() - c.right();
        break;
    case Direction::Right:
        if (c.center().x() <= from.center().x())
            return -1;
        gap = c.left() - from.right();
        break;
    }
    if (gap < -tol)
        return -1;
    // Gaps within the tolerance are clamped to 0, so slight overlaps rank as touching.
    return std::max<qreal>(gap, 0);
}

qreal overlapAcross(const QRectF &from, const QRectF &c, Direction d)
{
    // Positive when the candidate shares the source's band across the axis; zero or negative when
    // they only touch or lie apart.
    if (vertical(d))
        return std::min(from.right(), c.right()) - std::max(from.left(), c.left());
    return std::min(from.bottom(), c.bottom()) - std::max(from.top(), c.top());
}

qreal centreOffsetAcross(const QRectF &from, const QRectF &c, Direction d)
{
    return vertical(d) ? std::abs(c.center().x() - from.center().x())
                       : std::abs(c.center().y() - from.center().y());
}

qreal effectiveOpacity(const QQuickItem *item)
{
    qreal o = 1;
    for (const QQuickItem *i = item; i; i = i->parentItem())
        o *= i->opacity();
    return o;
}

bool isDialog(const QQuickItem *item)
{
    return item->inherits("QQuickPopupItem");
}

// A page of a stack is a scope of its own: while it fades in its opacity is near zero, which would
// otherwise hide every control on it, and the page fading out beside it is no target.
bool isStackPage(const QQuickItem *item)
{
    return item->parentItem() && item->parentItem()->inherits("QQuickStackView");
}

bool declaresScope(const QQuickItem *item)
{
    // Items without the property give an invalid QVariant and are not scopes.
    const QVariant v = item->property("navigationScope");
    return v.isValid() && v.toBool();
}

// A scope may open on some sides to the scope around it (`navigationExits: ["up"]`): a section under
// a bar is left upwards only, so arrows at its other edges stay in it.
bool exitsTowards(const QQuickItem *scope, Direction d)
{
    // Indexed by the enum's value, so this order must stay Up, Down, Left, Right as in Direction.
    static const char *const names[] = {"up", "down", "left", "right"};
    return scope->property("navigationExits").toStringList().contains(QLatin1String(names[int(d)]));
}

void collect(QQuickItem *item, const QRectF &clip, QList<Candidate> &out)
{
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        // A hidden, disabled or near-transparent item is skipped together with its whole subtree.
        if (!child->isVisible() || !child->isEnabled() || child->opacity() <= 0.01)
            continue;
        QRectF childClip = clip;
        // The whole scene rectangle is stored; the clip only decides whether any part of it shows.
        const QRectF rect = child->mapRectToScene(QRectF(0, 0, child->width(), child->height()));
        if (child->activeFocusOnTab() && rect.width() > 0 && rect.height() > 0) {
            const QRectF visible = rect.intersected(clip);
            if (!visible.isEmpty())
                out.append({child, rect});
        }
        // Only a clipping child narrows the clip for its descendants; children of a non-clipping
        // item inherit the clip unchanged.
        if (child->clip())
            childClip = clip.intersected(rect);
        // Once the clip is empty nothing below can show, so the recursion stops.
        if (!childClip.isEmpty())
            collect(child, childClip, out);
    }
}

} // namespace

int pick(const QRectF &from, const QList<QRectF> &candidates, Direction direction)
{
    int bestInBand = -1;
    qreal bestInBandAlong = std::numeric_limits<qreal>::max();
    qreal bestInBandAcross = std::numeric_limits<qreal>::max();
    int bestOut = -1;
    qreal bestOutScore = std::numeric_limits<qreal>::max();
    for (int i = 0; i < candidates.size(); ++i) {
        const QRectF &c = candidates[i];
        const qreal a = along(from, c, direction);
        if (a < 0)
            continue;
        const qreal across = centreOffsetAcross(from, c, direction);
        if (overlapAcross(from, c, direction) > 0) {
            // Distances within 0.5 count as a tie, broken by the centre offset. With candidates at
            // along 10 (across 40) and 10.3 (across 5), the second wins; a third at along 9 beats
            // both.
            if (a < bestInBandAlong - 0.5 || (std::abs(a - bestInBandAlong) <= 0.5 && across < bestInBandAcross)) {
                bestInBand = i;
                bestInBandAlong = a;
                bestInBandAcross = across;
            }
        } else {
            // A candidate 30 away along the axis and 50 off across it scores 80.
            const qreal score = a + across;
            if (score < bestOutScore) {
                bestOut = i;
                bestOutScore = score;
            }
        }
    }
    // Any candidate in the band beats every candidate outside it, however close that one is.
    return bestInBand >= 0 ? bestInBand : bestOut;
}

QQuickItem *scopeOf(QQuickItem *item)
{
    // When no ancestor is a scope, the topmost ancestor reached is returned.
    QQuickItem *last = item;
    for (QQuickItem *i = item; i; i = i->parentItem()) {
        if (isDialog(i) || declaresScope(i) || isStackPage(i))
            return i;
        last = i;
    }
    return last;
}

QList<Candidate> focusables(QQuickItem *scope)
{
    QList<Candidate> out;
    if (!scope)
        return out;
    // Without a window the clip is effectively unbounded; with one it is the window's area in
    // scene coordinates.
    QRectF clip(-1e7, -1e7, 2e7, 2e7);
    if (scope->window())
        clip = QRectF(QPointF(0, 0), scope->window()->size());
    collect(scope, clip, out);
    return out;
}

bool isTextInput(const QQuickItem *item)
{
    return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

QQuickItem *next(QQuickItem *from, Direction direction, QQuickItem *fallbackScope)
{
    // Focus on nothing, or on the window's content item, counts as no starting point.
    const bool hasFrom = from && from->window() && from != from->window()->contentItem();
    QQuickItem *scope = hasFrom ? scopeOf(from) : fallbackScope;
    if (!scope)
        return nullptr;
    QList<Candidate> all = focusables(scope);
    if (!hasFrom) {
        if (all.isEmpty())
            return nullptr;
        // Reading order: smallest top first, ties broken by smallest left.
        const auto first = std::min_element(all.begin(), all.end(), [](const Candidate &a, const Candidate &b) {
            return std::pair(a.rect.top(), a.rect.left()) < std::pair(b.rect.top(), b.rect.left());
        });
        return first->item;
    }
    const QRectF fromRect = from->mapRectToScene(QRectF(0, 0, from->width(), from->height()));
    QQuickItem *inner = nullptr;
    while (true) {
        // Neither the focused item, nor what contains it, nor what it contains is a target; nor what
        // an inner scope already offered.
        QList<QRectF> rects;
        QList<QQuickItem *> items;
        for (const Candidate &c : all) {
            if (c.item == from || c.item->isAncestorOf(from) || from->isAncestorOf(c.item)
                || (inner && inner->isAncestorOf(c.item)))
                continue;
            rects.append(c.rect);
            items.append(c.item);
        }
        const int index = pick(fromRect, rects, direction);
        if (index >= 0)
            return items[index];
        // The search stops when the scope does not list this direction in navigationExits or has
        // no parent.
        if (!exitsTowards(scope, direction) || !scope->parentItem())
            return nullptr;
        // The scope just left is remembered so that its items are excluded from the outer search.
        inner = scope;
        scope = scopeOf(scope->parentItem());
        all = focusables(scope);
    }
}

} // namespace DirectionalFocus

DirectionalFocusNavigator::DirectionalFocusNavigator(QQuickItem *parent) : QQuickItem(parent) {}

void DirectionalFocusNavigator::setFallbackScope(QQuickItem *scope)
{
    // Setting the same item again emits nothing.
    if (scope == m_fallbackScope)
        return;
    m_fallbackScope = scope;
    emit fallbackScopeChanged();
}

void DirectionalFocusNavigator::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    // The filter leaves the old window's content item before the new one is taken, so only one
    // window is filtered.
    if (m_window && m_window->contentItem())
        m_window->contentItem()->removeEventFilter(this);
    m_window = value.window;
    // Keys nobody consumed propagate up to the content item; filtering there sees exactly those.
    if (m_window && m_window->contentItem())
        m_window->contentItem()->installEventFilter(this);
}

bool DirectionalFocusNavigator::move(int direction)
{
    if (!m_window)
        return false;
    QQuickItem *focused = m_window->activeFocusItem();
    // A text field keeps the arrows; returning false leaves the key unaccepted.
    if (DirectionalFocus::isTextInput(focused))
        return false;
    QQuickItem *target = DirectionalFocus::next(focused, DirectionalFocus::Direction(direction), m_fallbackScope);
    if (!target)
        return false;
    // forceActiveFocus also gives focus to any enclosing FocusScope, so the target really becomes
    // the active focus item.
    target->forceActiveFocus(Qt::OtherFocusReason);
    return true;
}

bool DirectionalFocusNavigator::eventFilter(QObject *watched, QEvent *event)
{
    // Key releases and events for other objects pass through untouched.
    if (event->type() != QEvent::KeyPress || !m_window || watched != m_window->contentItem())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    using DirectionalFocus::Direction;
    Direction direction;
    // Uses the default Control context.
    switch (KeyMap::action(*key)) {
    case KeyMap::Action::Up: direction = Direction::Up; break;
    case KeyMap::Action::Down: direction = Direction::Down; break;
    case KeyMap::Action::Left: direction = Direction::Left; break;
    case KeyMap::Action::Right: direction = Direction::Right; break;
    default: return false;
    }
    // The int round-trips through move's invokable parameter and maps back by enum order.
    if (move(int(direction))) {
        key->accept();
        // Returning true stops the event; an arrow that moved nothing stays free for other
        // handlers.
        return true;
    }
    return false;
}
