import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui
import Velkaran.Features.Settings

// "Terminar sessão": asks before every credential is removed.
ModalDialog {
    id: popup
    required property SettingsSection settings
    objectName: "signOutDialog"
    anchors.centerIn: parent
    width: Math.min(460, parent ? parent.width * 0.8 : 460)
    visible: settings.signOutDialogVisible
    closePolicy: Basic.Popup.CloseOnEscape
    onClosed: if (settings.signOutDialogVisible) settings.cancelSignOut()
    initialFocus: cancelButton
    background: Rectangle { color: Theme.surface; radius: 16; border.color: Theme.dialogBorder; border.width: 1 }
    padding: 28

    contentItem: Column {
        spacing: 18
        Text {
            text: "Terminar sessão"
            font.family: Theme.fontFamily
            font.pixelSize: 22
            font.bold: true
            color: Theme.white
        }
        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            text: "Todas as credenciais serão removidas."
            font.family: Theme.fontFamily
            font.pixelSize: 16
            color: Theme.softText
        }
        Row {
            anchors.right: parent.right
            spacing: 12
            RaisedButton {
                id: cancelButton
                objectName: "signOutCancel"
                width: 150
                text: "Cancelar"
                fill: Theme.neutralButton
                onClicked: popup.settings.cancelSignOut()
                KeyNavigation.right: confirmButton
            }
            RaisedButton {
                id: confirmButton
                objectName: "signOutConfirm"
                width: 170
                text: "Terminar sessão"
                fill: Theme.errorRed
                onClicked: popup.settings.confirmSignOut()
                KeyNavigation.left: cancelButton
            }
        }
    }
}
