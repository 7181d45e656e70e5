/*
 * Turns key and pointer input on a focusable tile into tap and longPress signals. A connected
 * keyEvent handler sees each press and release first, wrapped in a TvKeyEvent, and can consume it.
 * Otherwise activation keys arm a single-shot long-press timer when longPress has a listener, and
 * the release emits tap unless that timer already fired. Losing focus forgets a pending press.
 */
#include "tv_card_base.h"

#include "app_theme.h"

#include <QKeyEvent>
#include <QMetaMethod>

TvKeyEvent::TvKeyEvent(const QKeyEvent &event, bool release, KeyMap::Context context, QObject *parent)
    : QObject(parent), m_key(event.key()), m_modifiers(int(event.modifiers())), m_release(release),
      m_autoRepeat(event.isAutoRepeat()), m_action(KeyMap::action(event, context))
{
}

TvCardBase::TvCardBase(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemIsFocusScope, false);
    setActiveFocusOnTab(true);
    setAcceptedMouseButtons(Qt::NoButton);
    m_longPressTimer.setSingleShot(true);
    connect(&m_longPressTimer, &QTimer::timeout, this, [this] {
        m_longPressFired = true;
        emit longPress();
    });
}

QColor TvCardBase::focusColor() const
{
    // The theme colour is read once and cached in a static.
    static const QColor unset = AppTheme().errorRed;
    return m_focusColor.isValid() ? m_focusColor : unset;
}

void TvCardBase::setFocusColor(const QColor &color)
{
    if (color == m_focusColor)
        return;
    m_focusColor = color;
    emit focusColorChanged();
}

void TvCardBase::componentComplete()
{
    QQuickItem::componentComplete();
    if (m_autofocus)
        QMetaObject::invokeMethod(this, [this] { forceActiveFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

bool TvCardBase::isOwnKey(const QKeyEvent &event) const
{
    return KeyMap::action(event, m_keyContext) == KeyMap::Action::Activate;
}

bool TvCardBase::hasLongPress() const
{
    // A long press is timed only when something listens to longPress; otherwise a held key simply
    // taps on release.
    return isSignalConnected(QMetaMethod::fromSignal(&TvCardBase::longPress));
}

bool TvCardBase::offerToHandler(QKeyEvent *event, bool release)
{
    if (!isSignalConnected(QMetaMethod::fromSignal(&TvCardBase::keyEvent)))
        return false;
    // The wrapper lives on the stack for this call only, so the handler must not keep its pointer.
    TvKeyEvent wrapped(*event, release, m_keyContext);
    emit keyEvent(&wrapped);
    return wrapped.accepted();
}

void TvCardBase::keyPressEvent(QKeyEvent *event)
{
    if (offerToHandler(event, false)) {
        event->accept();
        return;
    }
    if (!isOwnKey(*event) || event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    m_pressed = true;
    // A timer already running is not restarted.
    if (!m_longPressTimer.isActive() && hasLongPress()) {
        m_longPressFired = false;
        m_longPressTimer.start(m_longPressMs);
    }
    event->accept();
}

void TvCardBase::keyReleaseEvent(QKeyEvent *event)
{
    if (offerToHandler(event, true)) {
        event->accept();
        return;
    }
    if (!isOwnKey(*event) || event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    m_longPressTimer.stop();
    // A release whose press this tile never saw (the press opened this screen, or happened on another
    // control) is not a tap.
    const bool tapNow = m_pressed && !m_longPressFired;
    m_pressed = false;
    m_longPressFired = false;
    event->accept();
    if (tapNow)
        emit tap();
}

// A press whose release went elsewhere (the press opened another screen or a dialog) is forgotten:
// a later stray release, once the focus is back, must not tap.
void TvCardBase::focusOutEvent(QFocusEvent *event)
{
    QQuickItem::focusOutEvent(event);
    m_pressed = false;
    m_longPressFired = false;
    m_longPressTimer.stop();
}

void TvCardBase::pointerClick(int button)
{
    // Right button means long press; any other button taps.
    if (button == Qt::RightButton)
        emit longPress();
    else
        emit tap();
}

bool TvCardBase::pointerLongPress()
{
    if (!hasLongPress())
        return false;
    emit longPress();
    return true;
}
