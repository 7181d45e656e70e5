#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// A search box that is a focus stop of its own around its text field, so arrow navigation can pass
// over it without being caught by the caret: an activation key on the box moves the focus into the
// field; in the field, Back (Escape), Up or Down hand the focus back to the box. Its clear button, while
// shown, is reached with Right from the box and left with Left. SearchBox.qml draws it.
class SearchBoxBase : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *field READ field WRITE setField NOTIFY fieldChanged)
    Q_PROPERTY(QQuickItem *clearButton READ clearButton WRITE setClearButton NOTIFY clearButtonChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)

public:
    explicit SearchBoxBase(QQuickItem *parent = nullptr);
    ~SearchBoxBase() override;

    QQuickItem *field() const { return m_field; }
    void setField(QQuickItem *field);
    bool editing() const { return m_editing; }
    QQuickItem *clearButton() const { return m_clear; }
    void setClearButton(QQuickItem *button);

    Q_INVOKABLE void enterField();
    Q_INVOKABLE void leaveField();

signals:
    void fieldChanged();
    void clearButtonChanged();
    void editingChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fieldFocusChanged();

    QPointer<QQuickItem> m_field;
    QPointer<QQuickItem> m_clear;
    bool m_editing = false;
};
