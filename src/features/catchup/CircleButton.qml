import QtQuick
import Velkaran.Ui

// A round icon button for the mouse (left out of focus traversal).
Rectangle {
    id: button
    property string icon
    property real size: 48
    property real iconSize: size * 0.6
    property color fill: Theme.alpha(Theme.black, 0.5)
    readonly property alias pressed: mouse.pressed
    signal clicked()

    width: size
    height: size
    radius: size / 2
    color: mouse.containsMouse ? Theme.alpha(Theme.white, 0.25) : fill
    Icon { anchors.centerIn: parent; name: button.icon; size: button.iconSize; color: Theme.white }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
