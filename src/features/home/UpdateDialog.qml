import QtQuick
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui
import Velkaran.Features.Home

// The update offer, its download and its errors; the model decides, this only shows.
ModalDialog {
    id: popup
    property UpdateDialogModel dialog: null
    signal dismissRequested()
    readonly property bool mandatory: dialog ? dialog.mandatory : false
    readonly property int phase: dialog ? dialog.state : UpdateDialogModel.Prompt

    objectName: "updateDialog"
    anchors.centerIn: parent
    width: Math.min(560, parent ? parent.width * 0.85 : 560)
    visible: dialog !== null && dialog.open
    closePolicy: mandatory ? Basic.Popup.NoAutoClose : (Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside)
    onClosed: if (dialog && dialog.open) popup.dismissRequested()
    onOpened: Qt.callLater(focusPrimary)
    // The buttons hide while the download runs; when they come back (an error) they take the focus again.
    onPhaseChanged: if (opened) Qt.callLater(focusPrimary)
    function focusPrimary() {
        if (primaryButton.visible)
            primaryButton.forceActiveFocus()
    }
    background: Rectangle { color: Theme.surface; radius: 16; border.color: Theme.dialogBorder; border.width: 1 }
    padding: 28

    contentItem: Column {
        spacing: 14
        Row {
            spacing: 10
            Icon { visible: popup.mandatory; name: "warning"; size: 26; color: Theme.amber; anchors.verticalCenter: parent.verticalCenter }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: popup.dialog ? popup.dialog.title : ""
                font.family: Theme.fontFamily
                font.pixelSize: 22
                font.bold: true
                color: Theme.white
            }
        }

        // prompt
        Column {
            width: parent.width
            spacing: 10
            visible: popup.phase === UpdateDialogModel.Prompt
            Text {
                text: popup.dialog ? popup.dialog.versionLine : ""
                font.family: Theme.fontFamily
                font.pixelSize: 16
                color: Theme.white
            }
            Text {
                visible: popup.dialog && popup.dialog.changelog.length > 0
                text: "Novidades:"
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.bold: true
                color: Theme.white
            }
            Basic.ScrollView {
                visible: popup.dialog && popup.dialog.changelog.length > 0
                width: parent.width
                height: Math.min(200, changelogText.implicitHeight)
                clip: true
                Text {
                    id: changelogText
                    width: popup.availableWidth
                    wrapMode: Text.WordWrap
                    text: popup.dialog ? popup.dialog.changelog : ""
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    color: Theme.softText
                }
            }
            Text {
                visible: popup.mandatory
                width: parent.width
                wrapMode: Text.WordWrap
                text: "Esta atualização é necessária para continuar a usar a app."
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.amber
            }
        }

        // download
        Column {
            width: parent.width
            spacing: 10
            visible: popup.phase === UpdateDialogModel.Download
            Text {
                text: "A descarregar atualização..."
                font.family: Theme.fontFamily
                font.pixelSize: 16
                color: Theme.white
            }
            Basic.ProgressBar {
                width: parent.width
                indeterminate: popup.dialog ? popup.dialog.indeterminate : true
                value: popup.dialog ? popup.dialog.progress : 0
            }
            Text {
                text: popup.dialog ? popup.dialog.percentText : ""
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.softText
            }
        }

        // error
        Text {
            visible: popup.phase === UpdateDialogModel.Error
            width: parent.width
            wrapMode: Text.WordWrap
            text: popup.dialog ? popup.dialog.errorText : ""
            font.family: Theme.fontFamily
            font.pixelSize: 15
            color: Theme.error
        }

        Row {
            anchors.right: parent.right
            spacing: 12
            visible: popup.phase !== UpdateDialogModel.Download
            RaisedButton {
                id: secondaryButton
                objectName: "updateSecondary"
                visible: !popup.mandatory
                width: 160
                fill: Theme.neutralButton
                text: popup.phase === UpdateDialogModel.Error ? "Fechar" : "Mais tarde"
                onClicked: popup.dismissRequested()
                KeyNavigation.right: primaryButton
            }
            RaisedButton {
                id: primaryButton
                objectName: "updatePrimary"
                width: 200
                text: popup.phase === UpdateDialogModel.Error ? "Tentar novamente" : "Atualizar agora"
                onClicked: popup.dialog.startDownload()
                KeyNavigation.left: secondaryButton
            }
        }
    }
}
