import QtQuick
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui

// The theme's text field: filled, rounded outline, accent outline when focused, a leading icon, a
// label that floats above the text, and an optional trailing control. `submitted` answers the
// activation keys a text field leaves to its owner (not Space).
Basic.TextField {
    id: field
    signal submitted()
    property string label
    property string hint
    property string iconName
    property alias trailing: trailingSlot.data
    readonly property bool floating: activeFocus || text.length > 0

    implicitHeight: 58
    font.family: Theme.fontFamily
    font.pixelSize: 16
    color: Theme.textOnSurface
    selectionColor: Theme.primary
    selectedTextColor: Theme.white
    placeholderText: activeFocus ? hint : ""
    placeholderTextColor: Theme.fieldLabel
    leftPadding: iconName !== "" ? 48 : 16
    rightPadding: trailingSlot.children.length > 0 ? 52 : 16
    topPadding: 22
    bottomPadding: 8
    verticalAlignment: TextInput.AlignVCenter
    KeyActions.context: KeyMap.TextField
    KeyActions.onActivated: field.submitted()

    background: Rectangle {
        radius: Theme.fieldRadius
        color: Theme.fieldFill
        border.width: field.activeFocus ? Theme.fieldFocusedOutlineWidth : Theme.fieldOutlineWidth
        border.color: field.activeFocus ? Theme.primary : Theme.fieldOutline
        Behavior on border.color { ColorAnimation { duration: Theme.focusAnimationMs } }
    }

    Icon {
        visible: field.iconName !== ""
        name: field.iconName
        size: 22
        color: field.activeFocus ? Theme.primary : Theme.fieldLabel
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
    }

    Text {
        text: field.label
        color: Theme.fieldLabel
        font.family: Theme.fontFamily
        font.pixelSize: field.floating ? 12 : 16
        x: field.leftPadding
        y: field.floating ? 7 : (field.height - height) / 2
        Behavior on y { NumberAnimation { duration: Theme.focusAnimationMs } }
        Behavior on font.pixelSize { NumberAnimation { duration: Theme.focusAnimationMs } }
    }

    Item {
        id: trailingSlot
        width: 44
        height: 44
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
    }
}
