import QtQuick
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui

// A round icon button of the player's overlay, its symbol named by `icon.name`; a focus stop that
// answers the activation keys.
Basic.AbstractButton {
    id: button
    property real size: 44
    width: size
    height: size
    KeyActions.onActivated: button.clicked()
    background: Rectangle {
        radius: button.size / 2
        color: button.pressed ? Theme.alpha(Theme.white, 0.2) : Theme.alpha(Theme.black, 0.3)
        border.width: button.activeFocus ? 2 : 0
        border.color: Theme.primary
    }
    contentItem: Icon { name: button.icon.name; size: button.size * 0.6; color: Theme.white }
}
