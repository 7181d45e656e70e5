import QtQuick
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui
import Velkaran.Features.Home

// "Sair": asks before the application closes.
ModalDialog {
    id: popup
    required property HomeShellModel shell
    objectName: "exitDialog"
    anchors.centerIn: parent
    width: Math.min(460, parent ? parent.width * 0.8 : 460)
    visible: shell.exitDialogVisible
    closePolicy: Basic.Popup.CloseOnEscape
    onClosed: if (shell.exitDialogVisible) shell.cancelExit()
    initialFocus: cancelButton
    background: Rectangle { color: Theme.surface; radius: 16; border.color: Theme.dialogBorder; border.width: 1 }
    padding: 28

    contentItem: Column {
        spacing: 18
        Text {
            text: "Sair"
            font.family: Theme.fontFamily
            font.pixelSize: 22
            font.bold: true
            color: Theme.white
        }
        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            text: "Tens a certeza que queres sair?"
            font.family: Theme.fontFamily
            font.pixelSize: 16
            color: Theme.softText
        }
        Row {
            anchors.right: parent.right
            spacing: 12
            RaisedButton {
                id: cancelButton
                objectName: "exitCancel"
                width: 140
                text: "Cancelar"
                fill: Theme.neutralButton
                onClicked: popup.shell.cancelExit()
                KeyNavigation.right: quitButton
            }
            RaisedButton {
                id: quitButton
                objectName: "exitQuit"
                width: 140
                text: "Sair"
                fill: Theme.errorRed
                onClicked: popup.shell.confirmExit()
                KeyNavigation.left: cancelButton
            }
        }
    }
}
