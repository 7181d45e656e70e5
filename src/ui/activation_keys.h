#pragma once

#include <QObject>

// Remote controls and game pads send Select and game-pad A where a keyboard sends Enter. Installed
// on the application, this hands every window those keys as Enter, so each control of the interface
// (buttons, dialogs, text fields, tiles) answers them as it answers Enter.
class ActivationKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
