/*
 * Moves keyboard focus between the home bar's buttons and the open section. It filters the
 * window's key presses: each press is recorded with the shell, and Down on a bar button enters the
 * section when the shell allows it. When focus lands on a bar button or the kid switch, the shell
 * decides whether it goes back to the current section's button. Focus moves are deferred by a zero
 * timer, so they run after the current event.
 */
#include "home_bar_focus.h"

#include "home_shell_model.h"
#include "key_map.h"

#include <QKeyEvent>
#include <QQuickWindow>
#include <QTimer>

namespace {
HomeBarRole *roleOf(QQuickItem *item)
{
    // The attached role is read without creating one, so an item that has none returns null.
    return item ? qobject_cast<HomeBarRole *>(qmlAttachedPropertiesObject<HomeBarFocus>(item, false)) : nullptr;
}
} // namespace

HomeBarFocus::HomeBarFocus(QQuickItem *parent) : QQuickItem(parent) {}

HomeBarFocus::~HomeBarFocus()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void HomeBarFocus::componentComplete()
{
    QQuickItem::componentComplete();
    if (m_shell) {
        // After the section screen that replaced the old one has been built and settled.
        connect(m_shell, &HomeShellModel::currentButtonFocusRequested, this,
                [this] { QTimer::singleShot(0, this, &HomeBarFocus::focusCurrentButton); });
    }
    // Focus moves wait for the current event to finish, as the focus system settles first.
    QTimer::singleShot(0, this, &HomeBarFocus::focusCurrentButton);
}

void HomeBarFocus::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // Only a change of window matters. The filter and the focus connection move from the old
    // window to the new one, and a null window leaves neither in place.
    if (change != ItemSceneChange)
        return;
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = value.window;
    if (m_window) {
        m_window->installEventFilter(this);
        connect(m_window, &QQuickWindow::activeFocusItemChanged, this, &HomeBarFocus::focusMoved);
    }
}

bool HomeBarFocus::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses sent to the window itself are looked at. Everything else passes through.
    if (event->type() != QEvent::KeyPress || watched != m_window || !m_shell)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    m_shell->recordKey(key->key(), key->modifiers());
    const HomeBarRole *role = roleOf(m_window->activeFocusItem());
    // If any test fails the key is handed back, so Down keeps its normal meaning everywhere else.
    if (!role || role->section() < 0 || KeyMap::action(*key) != KeyMap::Action::Down
        || !m_shell->arrowDownEntersSection(role->section()))
        return false;
    enterSection(true);
    event->accept();
    return true;
}

void HomeBarFocus::focusMoved()
{
    if (!m_window || !m_shell)
        return;
    const HomeBarRole *role = roleOf(m_window->activeFocusItem());
    if (!role)
        return;
    const bool isButton = role->section() >= 0;
    if (!isButton && !role->kidSwitch())
        return;
    // A non-negative answer means focus must return to the current section's button.
    if (m_shell->focusRedirect(isButton, role->section(), role->kidSwitch()) >= 0)
        QTimer::singleShot(0, this, &HomeBarFocus::focusCurrentButton);
}

void HomeBarFocus::focusCurrentButton()
{
    if (!m_shell)
        return;
    if (QQuickItem *button = buttonFor(m_bar, m_shell->currentSection()))
        button->forceActiveFocus(Qt::OtherFocusReason);
}

QQuickItem *HomeBarFocus::buttonFor(QQuickItem *under, int section) const
{
    if (!under)
        return nullptr;
    // A depth-first search under the bar. The first item whose role names the section wins.
    if (const HomeBarRole *role = roleOf(under); role && role->section() == section)
        return under;
    for (QQuickItem *child : under->childItems()) {
        if (QQuickItem *found = buttonFor(child, section))
            return found;
    }
    return nullptr;
}

void HomeBarFocus::enterSection(bool retryOnce)
{
    auto *target = m_sectionView ? m_sectionView->property("entryFocusItem").value<QQuickItem *>() : nullptr;
    // If the section's entry item is missing, hidden or disabled, one more try follows after the
    // current event. A second miss gives up.
    if (target && target->isVisible() && target->isEnabled())
        target->forceActiveFocus(Qt::OtherFocusReason);
    else if (retryOnce)
        QTimer::singleShot(0, this, [this] { enterSection(false); });
}
