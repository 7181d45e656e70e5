import QtQuick
import Velkaran.Ui

// A round icon button of the player controls. The controls never take the keyboard focus.
Item {
    id: button
    property string icon
    property real iconSize: width * 0.6
    property color fill: "transparent"
    property string tooltip
    signal clicked()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: mouse.containsMouse ? Theme.alpha(Theme.white, 0.15) : button.fill
    }
    Icon {
        anchors.centerIn: parent
        name: button.icon
        size: button.iconSize
        color: Theme.white
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
