import QtQuick
import Velkaran.Ui

// A round icon button that is a focus stop with the accent ring of the focus wrapper.
FocusableButtonWrapper {
    id: root
    property string icon
    property string label
    property real size: 44
    property color tint: Theme.white
    // The focus stop itself (the wrapper only draws the ring).
    property alias face: faceRect
    signal clicked()
    width: label !== "" ? Math.max(size, labelText.implicitWidth + 16) : size
    height: size

    Rectangle {
        id: faceRect
        width: root.width
        height: root.height
        radius: root.size / 2
        activeFocusOnTab: true
        objectName: root.objectName + "Face"
        color: area.pressed ? Theme.alpha(Theme.white, 0.2) : Theme.alpha(Theme.black, 0.25)
        KeyActions.onActivated: root.clicked()
        Icon { visible: root.label === ""; anchors.centerIn: parent; name: root.icon; size: root.size * 0.6; color: root.tint }
        Text {
            id: labelText
            visible: root.label !== ""
            anchors.centerIn: parent
            text: root.label
            color: root.tint
            font.family: Theme.fontFamily
            font.bold: true
            font.pixelSize: root.size * 0.38
        }
        MouseArea { id: area; anchors.fill: parent; onClicked: root.clicked() }
    }
}
