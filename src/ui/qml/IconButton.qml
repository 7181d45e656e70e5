import QtQuick
import QtQuick.Shapes
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui

// The kit's round icon button (or a short text such as a speed, with `label`). Its keys are the tile's
// rules of the key map (activation on release); `focusable: false` leaves it to the pointer alone.
// Normal: the fill; selected: a light fill and a thin white edge; focused: the accent ring standing off
// the button, so it shows on any fill, the accent one included.
TvCardBase {
    id: button
    property string icon
    property string label
    property real size: 44
    property real iconSize: size * 0.6
    property color iconColor: Theme.white
    property color fill: Theme.alpha(Theme.black, 0.4)
    // A square chip with no fill of its own (the mini player's chrome).
    property bool flat: false
    property string tip
    property bool focusable: true
    // An outline drawn instead of the glyph (24 x 24 SVG path): the icon font has filled glyphs only.
    property string outlinePath
    readonly property bool focused: activeFocus
    readonly property bool hovered: mouse.containsMouse
    readonly property bool pressed: mouse.pressed
    signal clicked()

    width: label !== "" ? Math.max(size, labelText.implicitWidth + 16) : size
    height: size
    activeFocusOnTab: focusable
    keyContext: KeyMap.Control
    borderRadius: flat ? 6 : height / 2
    focusColor: Theme.primary
    onTap: button.clicked()

    Rectangle {
        id: face
        anchors.fill: parent
        radius: button.borderRadius
        color: button.pressed ? Theme.alpha(Theme.white, 0.3)
             : button.isSelected ? Theme.alpha(Theme.white, 0.28)
             : button.hovered ? Theme.alpha(Theme.white, button.flat ? 0.15 : 0.25)
             : button.flat ? "transparent" : button.fill
        border.width: button.isSelected ? 1.5 : 0
        border.color: Theme.white
    }
    Icon {
        visible: button.label === "" && button.outlinePath === ""
        anchors.centerIn: parent
        name: button.icon
        size: button.iconSize
        color: button.iconColor
    }
    Shape {
        objectName: button.objectName + "Outline"
        visible: button.outlinePath !== ""
        anchors.centerIn: parent
        width: 24
        height: 24
        scale: button.iconSize / 24
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeColor: button.iconColor
            strokeWidth: 1.6
            fillColor: "transparent"
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: button.outlinePath }
        }
    }
    Text {
        id: labelText
        visible: button.label !== ""
        anchors.centerIn: parent
        text: button.label
        color: button.iconColor
        font.family: Theme.fontFamily
        font.bold: true
        font.pixelSize: button.size * 0.38
    }
    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -5
        radius: button.borderRadius + 5
        color: "transparent"
        border.width: 3
        border.color: button.focusColor
        visible: button.focused
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
    Basic.ToolTip.visible: button.tip !== "" && mouse.containsMouse
    Basic.ToolTip.text: button.tip
}
