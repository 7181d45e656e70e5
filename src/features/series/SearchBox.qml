import QtQuick
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui

// A search field that is one focus stop: OK enters the text field; Escape, Back, Up or Down leave it
// back to the box. Clear button while there is text.
TvCard {
    id: box
    property alias text: field.text
    property string hint
    signal edited(string text)

    borderRadius: Theme.fieldRadius
    keyContext: KeyMap.Tile
    onTap: field.forceActiveFocus()

    function clear() { field.text = "" }

    Rectangle {
        anchors.fill: parent
        radius: Theme.fieldRadius
        color: Theme.fieldFill
        border.width: field.activeFocus ? Theme.fieldFocusedOutlineWidth : Theme.fieldOutlineWidth
        border.color: field.activeFocus || box.activeFocus ? Theme.primary : Theme.fieldOutline
    }
    Icon {
        id: searchIcon
        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
        name: "search"
        size: 22
        color: field.activeFocus ? Theme.primary : Theme.fieldLabel
    }
    Basic.TextField {
        id: field
        objectName: "seriesSearchField"
        anchors { left: searchIcon.right; leftMargin: 6; right: clearButton.left; top: parent.top; bottom: parent.bottom }
        activeFocusOnTab: false
        placeholderText: box.hint
        placeholderTextColor: Theme.fieldLabel
        color: Theme.white
        font.family: Theme.fontFamily
        font.pixelSize: 15
        verticalAlignment: TextInput.AlignVCenter
        selectionColor: Theme.primary
        background: Item {}
        onTextEdited: box.edited(text)
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back || event.key === Qt.Key_Up
                    || event.key === Qt.Key_Down) {
                box.forceActiveFocus()
                event.accepted = true
            }
        }
    }
    Icon {
        id: clearButton
        anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
        visible: field.text !== ""
        width: visible ? implicitWidth : 0
        name: "close"
        size: 20
        color: Theme.fieldLabel
        MouseArea {
            anchors.fill: parent
            onClicked: { field.text = ""; box.edited("") }
        }
    }
}
