/*
 * Makes the box a focus stop that wraps a text field and a clear button. Key presses on the box
 * move focus into the field or onto the clear button. Event filters on those two children send
 * focus back to the box on Back, Up or Down in the field and on Left from the button. The field's
 * active focus drives the editing property.
 */
#include "search_box_base.h"

#include "key_map.h"

#include <QKeyEvent>

SearchBoxBase::SearchBoxBase(QQuickItem *parent) : QQuickItem(parent)
{
    // Not a focus scope, so forcing focus onto the box makes the box itself the active item rather
    // than passing it to a child.
    setFlag(ItemIsFocusScope, false);
    setActiveFocusOnTab(true);
}

SearchBoxBase::~SearchBoxBase()
{
    if (m_field)
        m_field->removeEventFilter(this);
}

void SearchBoxBase::setField(QQuickItem *field)
{
    if (field == m_field)
        return;
    // The old field's filter and connections are removed so a replaced field no longer steals keys
    // or drives editing.
    if (m_field) {
        m_field->removeEventFilter(this);
        disconnect(m_field, nullptr, this, nullptr);
    }
    m_field = field;
    if (m_field) {
        m_field->installEventFilter(this);
        connect(m_field, &QQuickItem::activeFocusChanged, this, &SearchBoxBase::fieldFocusChanged);
    }
    emit fieldChanged();
}

void SearchBoxBase::setClearButton(QQuickItem *button)
{
    if (button == m_clear)
        return;
    if (m_clear)
        m_clear->removeEventFilter(this);
    m_clear = button;
    if (m_clear)
        m_clear->installEventFilter(this);
    emit clearButtonChanged();
}

void SearchBoxBase::fieldFocusChanged()
{
    const bool editing = m_field && m_field->hasActiveFocus();
    if (editing != m_editing) {
        m_editing = editing;
        emit editingChanged();
    }
}

void SearchBoxBase::enterField()
{
    if (m_field)
        m_field->forceActiveFocus(Qt::OtherFocusReason);
}

void SearchBoxBase::leaveField()
{
    forceActiveFocus(Qt::OtherFocusReason);
}

void SearchBoxBase::keyPressEvent(QKeyEvent *event)
{
    const KeyMap::Action action = KeyMap::action(*event, KeyMap::Context::Tile);
    if (action == KeyMap::Action::Activate) {
        // A held activation key's auto-repeats are consumed but do not re-enter the field.
        if (!event->isAutoRepeat())
            enterField();
        event->accept();
        return;
    }
    // The clear button lies inside the box, where geometric movement does not look.
    if (action == KeyMap::Action::Right && m_clear && m_clear->isVisible() && m_clear->isEnabled()) {
        m_clear->forceActiveFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    }
    event->ignore();
}

void SearchBoxBase::keyReleaseEvent(QKeyEvent *event)
{
    // The release of the key that opened the field must not act on it a second time.
    if (KeyMap::action(*event, KeyMap::Context::Tile) == KeyMap::Action::Activate)
        event->accept();
    else
        event->ignore();
}

bool SearchBoxBase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_clear && event->type() == QEvent::KeyPress) {
        if (KeyMap::action(*static_cast<QKeyEvent *>(event)) != KeyMap::Action::Left)
            return false;
        forceActiveFocus(Qt::OtherFocusReason);
        event->accept();
        return true;
    }
    // Only key presses on the field are taken; text keys and Left/Right fall through so the field
    // edits normally.
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (KeyMap::action(*key)) {
    case KeyMap::Action::Back:
    case KeyMap::Action::Up:
    case KeyMap::Action::Down:
        leaveField();
        event->accept();
        return true;
    default:
        return false;
    }
}
