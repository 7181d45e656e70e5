import QtQuick
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui
import Velkaran.Features.Home

// Shown the first time kid mode is switched on.
ModalDialog {
    id: popup
    required property HomeShellModel shell
    objectName: "kidModeIntro"
    anchors.centerIn: parent
    width: Math.min(620, parent ? parent.width * 0.85 : 620)
    visible: shell.introVisible
    closePolicy: Basic.Popup.NoAutoClose
    initialFocus: okButton
    background: Rectangle { color: Theme.surface; radius: 16; border.color: Theme.dialogBorder; border.width: 1 }
    padding: 28

    contentItem: Column {
        spacing: 14
        Row {
            spacing: 10
            Icon { name: "child_care"; size: 30; color: Theme.kidGreen; anchors.verticalCenter: parent.verticalCenter }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Modo Criança activado"
                font.family: Theme.fontFamily
                font.pixelSize: 22
                font.bold: true
                color: Theme.white
            }
        }
        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            text: "A app vai mostrar apenas conteúdo apropriado para crianças:"
            font.family: Theme.fontFamily
            font.pixelSize: 16
            color: Theme.white
        }
        Repeater {
            model: ["Página inicial dedicada com filmes, séries e canais infantis",
                    "Categorias adultas ficam escondidas",
                    "Definições e pesquisa precisam de PIN para abrir"]
            delegate: Row {
                required property string modelData
                Text { text: " • "; font.pixelSize: 16; font.family: Theme.fontFamily; color: Theme.primary }
                Text { text: parent.modelData; font.pixelSize: 16; font.family: Theme.fontFamily; color: Theme.white }
            }
        }
        Rectangle {
            width: parent.width
            height: pinInfo.implicitHeight + 24
            radius: 10
            color: Theme.alpha(Theme.amber, 0.2)
            border.color: Theme.amber
            border.width: 1
            Row {
                anchors.fill: parent
                anchors.margins: 12
                spacing: 8
                Icon { id: infoIcon; name: "info"; size: 20; color: Theme.amber }
                Text {
                    id: pinInfo
                    width: parent.width - infoIcon.width - 8
                    wrapMode: Text.WordWrap
                    text: "O PIN parental por defeito é " + popup.shell.defaultPin + ". Podes alterá-lo em Definições → Parental → Alterar PIN."
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    color: Theme.amber
                }
            }
        }
        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            text: "Para voltar ao modo normal, toca no botão \"Modo Criança\" no topo e introduz o PIN parental."
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.dimText
        }
        RaisedButton {
            id: okButton
            objectName: "introOk"
            width: parent.width
            text: "Entendi"
            onClicked: popup.shell.closeIntro()
        }
    }
}
