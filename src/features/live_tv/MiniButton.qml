import QtQuick
import Velkaran.Ui

// A small icon button of the mini chrome.
Item {
    id: button
    property string icon
    property color iconColor: "#FFFFFF"
    property bool outlined: false
    signal clicked()
    width: 32
    height: 32
    Rectangle { anchors.fill: parent; radius: 6; color: mouse.containsMouse ? Qt.rgba(1, 1, 1, 0.15) : "transparent" }
    Icon { anchors.centerIn: parent; name: button.icon; size: 20; color: button.iconColor; opacity: button.outlined ? 0.8 : 1 }
    MouseArea { id: mouse; anchors.fill: parent; hoverEnabled: true; onClicked: button.clicked() }
}
