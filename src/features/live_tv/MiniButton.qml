import QtQuick
import QtQuick.Shapes
import Velkaran.Ui

// A small icon button of the mini chrome.
Item {
    id: button
    property string icon
    property color iconColor: Theme.white
    // The icon font has filled glyphs only; the pin's outlined form is drawn from the same outline.
    property bool outlined: false
    signal clicked()
    width: 32
    height: 32
    Rectangle { anchors.fill: parent; radius: 6; color: mouse.containsMouse ? Theme.alpha(Theme.white, 0.15) : "transparent" }
    Icon { anchors.centerIn: parent; name: button.icon; size: 20; color: button.iconColor; visible: !button.outlined }
    Shape {
        objectName: button.objectName + "Outline"
        visible: button.outlined
        anchors.centerIn: parent
        width: 24
        height: 24
        scale: 20 / 24
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeColor: button.iconColor
            strokeWidth: 1.6
            fillColor: "transparent"
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: "M16 9V4h1a1 1 0 0 0 0-2H7a1 1 0 0 0 0 2h1v5a3 3 0 0 1-3 3v2h5.97v7l1 1 1-1v-7H19v-2a3 3 0 0 1-3-3z" }
        }
    }
    MouseArea { id: mouse; anchors.fill: parent; hoverEnabled: true; onClicked: button.clicked() }
}
