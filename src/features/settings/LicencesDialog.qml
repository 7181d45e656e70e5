import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui
import Velkaran.Features.Settings

// "Licenças de software": the third-party components and their licences.
ModalDialog {
    id: popup
    required property SettingsSection settings
    objectName: "licencesDialog"
    anchors.centerIn: parent
    width: parent ? Math.min(640, parent.width * 0.85) : 640
    height: parent ? parent.height * 0.8 : 600
    visible: settings.licencesVisible
    closePolicy: Basic.Popup.CloseOnEscape
    onClosed: if (settings.licencesVisible) settings.closeLicences()
    initialFocus: closeButton
    background: Rectangle { color: Theme.surface; radius: 16; border.color: Theme.dialogBorder; border.width: 1 }
    padding: 24

    contentItem: Item {
        Text {
            id: heading
            text: "Licenças de software"
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.bold: true
            color: Theme.white
        }
        Flickable {
            id: flick
            anchors { top: heading.bottom; topMargin: 14; left: parent.left; right: parent.right; bottom: closeButton.top; bottomMargin: 14 }
            clip: true
            contentHeight: body.implicitHeight
            Text {
                id: body
                width: flick.width
                wrapMode: Text.WordWrap
                text: popup.settings.licencesText
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.softText
            }
        }
        RaisedButton {
            id: closeButton
            objectName: "licencesClose"
            anchors { right: parent.right; bottom: parent.bottom }
            width: 130
            text: "Fechar"
            onClicked: popup.settings.closeLicences()
            Keys.onUpPressed: flick.contentY = Math.max(0, flick.contentY - 60)
            Keys.onDownPressed: flick.contentY = Math.min(Math.max(0, flick.contentHeight - flick.height), flick.contentY + 60)
        }
    }
}
