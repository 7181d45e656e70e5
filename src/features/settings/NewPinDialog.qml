import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui
import Velkaran.Features.Settings

// "Definir novo PIN": new PIN and its confirmation, obscured, 4 characters each.
ModalDialog {
    id: popup
    property NewPinDialogModel dialog: null

    objectName: "newPinDialog"
    anchors.centerIn: parent
    width: Math.min(440, parent ? parent.width * 0.8 : 440)
    visible: dialog !== null && dialog.open
    closePolicy: Basic.Popup.CloseOnEscape
    onClosed: if (dialog && dialog.open) dialog.cancel()
    initialFocus: firstField
    background: Rectangle { color: Theme.surface; radius: 16; border.color: Theme.dialogBorder; border.width: 1 }
    padding: 28

    Connections {
        target: popup.dialog
        function onSecondFieldRequested() { secondField.forceActiveFocus() }
    }

    component PinField: Basic.TextField {
        id: field
        property string label
        width: parent.width
        echoMode: TextInput.Password
        passwordCharacter: "•"
        maximumLength: 4
        inputMethodHints: Qt.ImhDigitsOnly
        horizontalAlignment: TextInput.AlignHCenter
        font.family: Theme.fontFamily
        font.pixelSize: 24
        font.letterSpacing: 10
        color: Theme.white
        placeholderText: label
        placeholderTextColor: Theme.fieldLabel
        KeyActions.context: KeyMap.TextField
        background: Rectangle {
            color: Theme.fieldFill
            radius: Theme.fieldRadius
            border.width: field.activeFocus ? Theme.fieldFocusedOutlineWidth : Theme.fieldOutlineWidth
            border.color: field.activeFocus ? Theme.primary : Theme.fieldOutline
        }
    }

    contentItem: Column {
        spacing: 14
        Text {
            text: "Definir novo PIN"
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.bold: true
            color: Theme.white
        }
        Text { text: "Novo PIN (4 dígitos)"; font.family: Theme.fontFamily; font.pixelSize: 13; color: Theme.fieldLabel }
        PinField {
            id: firstField
            objectName: "newPinField"
            text: popup.dialog ? popup.dialog.first : ""
            onTextEdited: popup.dialog.setFirst(text)
            KeyActions.onActivated: secondField.forceActiveFocus()
            KeyNavigation.down: secondField
        }
        Text { text: "Confirmar PIN"; font.family: Theme.fontFamily; font.pixelSize: 13; color: Theme.fieldLabel }
        PinField {
            id: secondField
            objectName: "confirmPinField"
            text: popup.dialog ? popup.dialog.second : ""
            onTextEdited: popup.dialog.setSecond(text)
            KeyActions.onActivated: popup.dialog.save()
            KeyNavigation.up: firstField
            KeyNavigation.down: saveButton
        }
        Text {
            objectName: "newPinError"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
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
                objectName: "newPinCancel"
                width: 130
                fill: Theme.neutralButton
                text: "Cancelar"
                onClicked: popup.dialog.cancel()
                KeyNavigation.right: saveButton
                KeyNavigation.up: secondField
            }
            RaisedButton {
                id: saveButton
                objectName: "newPinSave"
                width: 130
                text: "Guardar"
                onClicked: popup.dialog.save()
                KeyNavigation.left: cancelButton
                KeyNavigation.up: secondField
            }
        }
    }
}
