#pragma once

#include "key_map.h"

#include <QColor>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// One key event as the tile's `onKeyEvent` handler sees it; setting `accepted` consumes it.
class TvKeyEvent : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int key READ key CONSTANT)
    Q_PROPERTY(int modifiers READ modifiers CONSTANT)
    Q_PROPERTY(bool isRelease READ isRelease CONSTANT)
    Q_PROPERTY(bool isAutoRepeat READ isAutoRepeat CONSTANT)
    Q_PROPERTY(bool accepted MEMBER m_accepted)
    // What the key means to the tile (the key map in the tile's context).
    Q_PROPERTY(KeyMap::Action action READ action CONSTANT)

public:
    TvKeyEvent(const QKeyEvent &event, bool release, KeyMap::Context context = KeyMap::Context::Tile,
               QObject *parent = nullptr);
    KeyMap::Action action() const { return m_action; }
    int key() const { return m_key; }
    int modifiers() const { return m_modifiers; }
    bool isRelease() const { return m_release; }
    bool isAutoRepeat() const { return m_autoRepeat; }
    bool accepted() const { return m_accepted; }

private:
    int m_key;
    int m_modifiers;
    bool m_release;
    bool m_autoRepeat;
    bool m_accepted = false;
    KeyMap::Action m_action;
};

// The key and pointer rules of the focusable tile; TvCard.qml draws it.
// The activation keys of `keyContext` act on release; held for `longPressMs` they are a long press
// instead. `onKeyEvent` is consulted first; auto-repeats and every other key are left to the screen.
class TvCardBase : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool autofocus MEMBER m_autofocus NOTIFY autofocusChanged)
    Q_PROPERTY(bool isSelected MEMBER m_isSelected NOTIFY isSelectedChanged)
    Q_PROPERTY(bool enlargeOnFocus MEMBER m_enlargeOnFocus NOTIFY enlargeOnFocusChanged)
    Q_PROPERTY(qreal borderRadius MEMBER m_borderRadius NOTIFY borderRadiusChanged)
    // Unset (the default) means the theme's red.
    Q_PROPERTY(QColor focusColor READ focusColor WRITE setFocusColor NOTIFY focusColorChanged)
    Q_PROPERTY(int longPressMs MEMBER m_longPressMs NOTIFY longPressMsChanged)
    // A tile by default; a control (the kid-mode switch) also answers Space.
    Q_PROPERTY(KeyMap::Context keyContext MEMBER m_keyContext NOTIFY keyContextChanged)

public:
    explicit TvCardBase(QQuickItem *parent = nullptr);

    QColor focusColor() const;
    void setFocusColor(const QColor &color);

    // Forwarded by the view's pointer area.
    Q_INVOKABLE void pointerClick(int button);
    // False when the tile has no long-press action: the held click then counts as a click.
    Q_INVOKABLE bool pointerLongPress();

signals:
    void tap();
    void longPress();
    void keyEvent(TvKeyEvent *event);
    void autofocusChanged();
    void isSelectedChanged();
    void enlargeOnFocusChanged();
    void borderRadiusChanged();
    void focusColorChanged();
    void longPressMsChanged();
    void keyContextChanged();

protected:
    void componentComplete() override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool isOwnKey(const QKeyEvent &event) const;
    bool hasLongPress() const;
    bool offerToHandler(QKeyEvent *event, bool release);

    QTimer m_longPressTimer;
    bool m_longPressFired = false;
    bool m_pressed = false;
    bool m_autofocus = false;
    bool m_isSelected = false;
    bool m_enlargeOnFocus = false;
    qreal m_borderRadius = 0;
    QColor m_focusColor;
    int m_longPressMs = KeyMap::kLongActivateMs;
    KeyMap::Context m_keyContext = KeyMap::Context::Tile;
};
