import QtQuick
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui

// The search box as a focus stop of its own (SearchBoxBase): OK on it opens the field for typing;
// Back, Up or Down in the field return to the box. A cross empties the text when there is some; it is
// a focus stop too, reached with Right from the box.
SearchBoxBase {
    id: box
    property string hint
    property alias text: input.text
    property real textSize: 16
    signal edited(string text)
    signal cleared()

    field: input
    clearButton: clear
    implicitHeight: 48

    Rectangle {
        anchors.fill: parent
        radius: Theme.fieldRadius
        color: Theme.fieldFill
        border.width: box.activeFocus || box.editing ? Theme.fieldFocusedOutlineWidth : Theme.fieldOutlineWidth
        border.color: box.activeFocus || box.editing ? Theme.primary : Theme.fieldOutline
        Behavior on border.color { ColorAnimation { duration: Theme.focusAnimationMs } }
    }
    Icon {
        id: searchIcon
        name: "search"
        size: box.height * 0.45
        color: box.activeFocus || box.editing ? Theme.primary : Theme.fieldLabel
        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
    }
    Basic.TextField {
        id: input
        objectName: "searchInput"
        anchors { left: searchIcon.right; leftMargin: 6; right: clear.left; verticalCenter: parent.verticalCenter }
        activeFocusOnTab: false
        background: null
        color: Theme.white
        placeholderText: box.hint
        placeholderTextColor: Theme.fieldLabel
        font.family: Theme.fontFamily
        font.pixelSize: box.textSize
        selectByMouse: true
        selectionColor: Theme.primary
        onTextEdited: box.edited(text)
    }
    TvCard {
        id: clear
        objectName: "searchClear"
        visible: input.text.length > 0
        width: visible ? box.height * 0.8 : 0
        height: width
        borderRadius: width / 2
        focusColor: Theme.primary
        anchors { right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter }
        onTap: { input.clear(); box.cleared(); box.forceActiveFocus() }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: clear.activeFocus ? Theme.primary : "transparent"
        }
        Icon {
            anchors.centerIn: parent
            name: "close"
            size: box.height * 0.4
            color: clear.activeFocus ? Theme.white : Theme.fieldLabel
        }
    }
}
