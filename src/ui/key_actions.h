#pragma once

#include "key_map.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The key map for QML controls that are not tiles: `KeyActions.onActivated: clicked()` makes a button
// or field answer exactly the activation keys of its context, once per press. The keys it answers are
// consumed, so a control's own handling of Space or Return cannot fire a second time.
class KeyActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("KeyActions is an attached property")
    QML_ATTACHED(KeyActions)
    Q_PROPERTY(KeyMap::Context context READ context WRITE setContext NOTIFY contextChanged)

public:
    explicit KeyActions(QObject *attachee);
    static KeyActions *qmlAttachedProperties(QObject *object) { return new KeyActions(object); }

    KeyMap::Context context() const { return m_context; }
    void setContext(KeyMap::Context context);

signals:
    void activated();
    // Back (Escape, a remote's Back); the key is consumed only where something answers it.
    void back();
    void contextChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyMap::Context m_context = KeyMap::Context::Control;
};
