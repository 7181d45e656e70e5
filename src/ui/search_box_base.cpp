#include "search_box_base.h"

#include "key_map.h"

#include <QKeyEvent>

SearchBoxBase::SearchBoxBase(QQuickItem *parent) : QQuickItem(parent)
{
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
    if (KeyMap::action(*event, KeyMap::Context::Tile) == KeyMap::Action::Activate) {
        if (!event->isAutoRepeat())
            enterField();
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
