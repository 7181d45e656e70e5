import QtQuick
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui

// A circular icon button for the mouse only (left out of focus traversal).
Rectangle {
    id: button
    property string icon
    property string tip
    property color iconColor: Theme.white
    signal clicked()

    width: 40
    height: width
    radius: width / 2
    color: mouse.containsMouse ? Theme.alpha(Theme.black, 0.75) : Theme.alpha(Theme.black, 0.5)
    Icon { anchors.centerIn: parent; name: button.icon; size: button.width * 0.55; color: button.iconColor }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
    Basic.ToolTip.visible: button.tip !== "" && mouse.containsMouse
    Basic.ToolTip.text: button.tip
}
