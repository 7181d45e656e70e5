import QtQuick
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui

// The PIN entry shown for whichever PinDialogModel is open; a click outside does not close it.
ModalDialog {
    id: popup
    property PinDialogModel dialog: null
    readonly property bool checking: dialog ? dialog.checking : false

    objectName: "pinDialog"
    anchors.centerIn: parent
    width: Math.min(420, parent ? parent.width * 0.8 : 420)
    visible: dialog !== null && dialog.open
    closePolicy: Basic.Popup.CloseOnEscape
    onClosed: if (dialog && dialog.open) dialog.cancel()
    initialFocus: field
    background: Rectangle { color: Theme.surface; radius: 16; border.color: Theme.dialogBorder; border.width: 1 }
    padding: 28

    contentItem: Column {
        spacing: 14
        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            text: popup.dialog ? popup.dialog.title : ""
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.bold: true
            color: Theme.white
        }
        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            text: popup.dialog ? popup.dialog.message : ""
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.dimText
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "PIN (4 dígitos)"
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.fieldLabel
        }
        Basic.TextField {
            id: field
            objectName: "pinField"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 200
            horizontalAlignment: TextInput.AlignHCenter
            echoMode: TextInput.Password
            passwordCharacter: "•"
            maximumLength: 4
            inputMethodHints: Qt.ImhDigitsOnly
            font.family: Theme.fontFamily
            font.pixelSize: 28
            font.letterSpacing: 12
            color: Theme.white
            text: popup.dialog ? popup.dialog.text : ""
            onTextEdited: popup.dialog.setText(text)
            KeyActions.context: KeyMap.TextField
            KeyActions.onActivated: popup.dialog.submit()
            background: Rectangle {
                color: Theme.fieldFill
                radius: Theme.fieldRadius
                border.width: field.activeFocus ? Theme.fieldFocusedOutlineWidth : Theme.fieldOutlineWidth
                border.color: field.activeFocus ? Theme.primary : Theme.fieldOutline
            }
        }
        Text {
            objectName: "pinError"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: text.length > 0
            text: popup.dialog ? popup.dialog.error : ""
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.error
        }
        Row {
            anchors.right: parent.right
            spacing: 12
            RaisedButton {
                id: cancelButton
                objectName: "pinCancel"
                width: 130
                fill: Theme.neutralButton
                text: "Cancelar"
                enabled: !popup.checking
                onClicked: popup.dialog.cancel()
                KeyNavigation.right: confirmButton
                KeyNavigation.up: field
            }
            RaisedButton {
                id: confirmButton
                objectName: "pinConfirm"
                width: 130
                text: "Confirmar"
                enabled: !popup.checking
                onClicked: popup.dialog.submit()
                KeyNavigation.left: cancelButton
                KeyNavigation.up: field
            }
        }
    }
}
