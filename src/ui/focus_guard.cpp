#include "focus_guard.h"

#include "directional_focus.h"
#include "log/console.h"

#include <QKeyEvent>
#include <QQuickWindow>

#include <algorithm>
#include <vector>

namespace {

// Every named default item, so the guard finds the one of a Popup, whose item tree the Popup object
// is no part of. Entries leave with their attachee.
std::vector<FocusGuardAttached *> &namedDefaults()
{
    static std::vector<FocusGuardAttached *> all;
    return all;
}

QString nameOf(const QQuickItem *item)
{
    if (!item)
        return QStringLiteral("nothing");
    return item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : item->objectName();
}

QQuickItem *findStack(QQuickItem *item)
{
    if (!item)
        return nullptr;
    if (item->inherits("QQuickStackView"))
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (child->inherits("QQuickPopupItem"))
            continue;
        if (QQuickItem *found = findStack(child))
            return found;
    }
    return nullptr;
}

bool usable(const QQuickItem *item)
{
    return item && item->window() && item->isVisible() && item->isEnabled();
}

} // namespace

FocusGuardAttached::FocusGuardAttached(QObject *attachee) : QObject(attachee)
{
    namedDefaults().push_back(this);
}

FocusGuardAttached::~FocusGuardAttached()
{
    auto &all = namedDefaults();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void FocusGuardAttached::setDefaultItem(QQuickItem *item)
{
    if (item == m_defaultItem)
        return;
    m_defaultItem = item;
    emit defaultItemChanged();
}

FocusGuard *FocusGuard::install(QQuickWindow *window, Sink sink)
{
    if (!window)
        return nullptr;
    if (auto *existing = window->findChild<FocusGuard *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new FocusGuard(window, std::move(sink));
}

FocusGuard::FocusGuard(QQuickWindow *window, Sink sink) : QObject(window), m_window(window), m_sink(std::move(sink))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &FocusGuard::checkNow);
    connect(window, &QQuickWindow::activeFocusItemChanged, this, [this] {
        m_previous = m_current;
        m_current = m_window ? m_window->activeFocusItem() : nullptr;
        watchFocusChain();
        schedule();
    });
    window->installEventFilter(this);
    watchFocusChain();
}

bool FocusGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::KeyPress) {
        m_keySeen = true;
        schedule();
    }
    return false;
}

void FocusGuard::schedule()
{
    m_settle.start();
}

// A hidden, faded or disabled ancestor or a page change takes the focus away as surely as a focus
// change, so the focused item's whole chain is watched.
void FocusGuard::watchFocusChain()
{
    for (const auto &c : std::as_const(m_chain))
        disconnect(c);
    m_chain.clear();
    if (!m_window)
        return;
    for (QQuickItem *item = m_window->activeFocusItem(); item; item = item->parentItem()) {
        m_chain << connect(item, &QQuickItem::visibleChanged, this, &FocusGuard::schedule)
                << connect(item, &QQuickItem::opacityChanged, this, &FocusGuard::schedule)
                << connect(item, &QQuickItem::enabledChanged, this, &FocusGuard::schedule)
                << connect(item, &QQuickItem::parentChanged, this, &FocusGuard::schedule);
    }
    QQuickItem *stack = stackView();
    if (stack && stack != m_watchedStack) {
        m_watchedStack = stack;
        connect(stack, SIGNAL(currentItemChanged()), &m_settle, SLOT(start()));
        connect(stack, SIGNAL(busyChanged()), &m_settle, SLOT(start()));
    }
}

QQuickItem *FocusGuard::stackView() const
{
    if (m_watchedStack && m_watchedStack->window() == m_window)
        return m_watchedStack;
    return m_window ? findStack(m_window->contentItem()) : nullptr;
}

QQuickItem *FocusGuard::topPage() const
{
    QQuickItem *stack = stackView();
    if (!stack)
        return nullptr;
    // Only a page the stack still holds: one torn down under it must not be walked.
    auto *page = stack->property("currentItem").value<QQuickItem *>();
    return page && stack->childItems().contains(page) ? page : nullptr;
}

// The open dialog: the top visible popup that offers a control or holds the focus (a tool tip is no
// dialog).
QQuickItem *FocusGuard::topDialog() const
{
    if (!m_window)
        return nullptr;
    QQuickItem *focused = m_window->activeFocusItem();
    QQuickItem *top = nullptr;
    for (QQuickItem *layer : m_window->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        for (QQuickItem *popup : layer->childItems()) {
            if (!popup->inherits("QQuickPopupItem") || !popup->isVisible())
                continue;
            const bool holdsFocus = focused && (popup == focused || popup->isAncestorOf(focused));
            if (!holdsFocus && DirectionalFocus::focusables(popup).isEmpty())
                continue;
            if (!top || popup->z() >= top->z())
                top = popup;
        }
    }
    return top;
}

QQuickItem *FocusGuard::topScope() const
{
    if (QQuickItem *dialog = topDialog())
        return dialog;
    if (QQuickItem *page = topPage())
        return page;
    return m_window ? m_window->contentItem() : nullptr;
}

QQuickItem *FocusGuard::defaultItemOf(QQuickItem *scope) const
{
    if (!scope)
        return nullptr;
    for (FocusGuardAttached *named : namedDefaults()) {
        QQuickItem *item = named->defaultItem();
        if (!usable(item) || !scope->isAncestorOf(item))
            continue;
        QObject *attachee = named->parent();
        if (attachee == scope)
            return item;
        // A Popup: its content lies inside the dialog's item.
        auto *content = attachee->property("contentItem").value<QQuickItem *>();
        if (!qobject_cast<QQuickItem *>(attachee) && content && (content == scope || scope->isAncestorOf(content)))
            return item;
    }
    return DirectionalFocus::next(nullptr, DirectionalFocus::Direction::Down, scope);
}

// Transitions put pages and dialogs through states no user sees at rest.
bool FocusGuard::settled() const
{
    if (QQuickItem *stack = stackView(); stack && stack->property("busy").toBool())
        return false;
    if (QQuickItem *dialog = topDialog(); dialog && dialog->opacity() < 0.99)
        return false;
    return true;
}

QString FocusGuard::problem(QQuickItem *focused, QQuickItem *page, QQuickItem *dialog, QQuickItem *&lost) const
{
    QQuickItem *root = m_window->contentItem();
    QQuickItem *scope = dialog ? dialog : (page ? page : root);
    lost = focused;
    // A control disabled (or hidden) while focused hands the focus up to its scope, the page itself; that
    // is a loss only where the page had something else to offer.
    if (m_previous && m_previous != focused && focused && (focused == scope || focused->isAncestorOf(scope))
        && scope->isAncestorOf(m_previous) && (!m_previous->isEnabled() || !m_previous->isVisible())
        && defaultItemOf(scope) && defaultItemOf(scope) != focused) {
        lost = m_previous;
        return m_previous->isVisible() ? QStringLiteral("disabled") : QStringLiteral("invisible");
    }
    const bool onRoot = !focused || focused == root || (page && focused->isAncestorOf(page));
    if (onRoot) {
        // Before any key (start-up, a screen still loading) or where nothing can take it, that is no loss.
        QQuickItem *target = defaultItemOf(scope);
        return m_keySeen && target && target != focused ? QStringLiteral("nothing focused") : QString();
    }
    if (!focused->isVisible())
        return QStringLiteral("invisible");
    if (!focused->isEnabled())
        return QStringLiteral("disabled");
    // Pages and dialogs fade as they come and go; only what lies inside them counts.
    qreal opacity = 1;
    for (QQuickItem *item = focused; item && item != page && item != dialog && item != root; item = item->parentItem())
        opacity *= item->opacity();
    if (opacity <= 0.01)
        return QStringLiteral("transparent");
    if (dialog && focused != dialog && !dialog->isAncestorOf(focused))
        return QStringLiteral("outside the dialog");
    if (!dialog && page && focused != page && !page->isAncestorOf(focused))
        return QStringLiteral("outside the page");
    return {};
}

void FocusGuard::checkNow()
{
    if (!m_window)
        return;
    if (!settled()) {
        schedule();
        return;
    }
    QQuickItem *focused = m_window->activeFocusItem();
    // The window may still name an item that is being torn down; the guarded pointer knows it is gone.
    if (focused != m_current.data()) {
        schedule();
        return;
    }
    QQuickItem *page = topPage();
    QQuickItem *dialog = topDialog();
    QQuickItem *lost = nullptr;
    const QString reason = problem(focused, page, dialog, lost);
    if (reason.isEmpty())
        return;
    m_previous = nullptr;
    const QString message = nameOf(lost) + QStringLiteral(" (") + reason + QLatin1Char(')');
    if (m_sink)
        m_sink(message);
    else
        consoleLine(QStringLiteral("[FOCUS-LOST] ") + message);
    emit focusLost(message);
    QQuickItem *scope = dialog ? dialog : (page ? page : m_window->contentItem());
    QQuickItem *target = defaultItemOf(scope);
    if (!target && scope != m_window->contentItem())
        target = scope;
    if (target && target != focused)
        target->forceActiveFocus(Qt::OtherFocusReason);
}
