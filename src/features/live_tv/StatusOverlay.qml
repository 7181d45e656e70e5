import QtQuick
import Velkaran.Ui
import Velkaran.Features.LiveTv

// What is shown over the picture: offline panel with retry, reconnecting panel, or a spinner.
Item {
    id: overlay
    property int status: LivePlayback.None
    property string reconnectText
    property real base: 56
    signal retry()

    Rectangle {
        objectName: "offlinePanel"
        visible: overlay.status === LivePlayback.Offline
        anchors.centerIn: parent
        width: Math.min(parent.width * 0.9, offlineColumn.implicitWidth + overlay.base)
        height: offlineColumn.implicitHeight + overlay.base * 0.6
        radius: 16
        color: Theme.alpha(Theme.black, 0.65)
        Column {
            id: offlineColumn
            anchors.centerIn: parent
            spacing: overlay.base * 0.14
            Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "wifi_off"; size: overlay.base; color: Theme.white }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Canal offline"
                color: Theme.white
                font.family: Theme.fontFamily
                font.bold: true
                font.pixelSize: overlay.base * 0.36
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "O canal não está disponível neste momento."
                color: Theme.softText
                font.family: Theme.fontFamily
                font.pixelSize: overlay.base * 0.22
            }
            Rectangle {
                id: retryButton
                objectName: "retryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: retryRow.implicitWidth + overlay.base * 0.5
                height: overlay.base * 0.6
                radius: height / 2
                color: Theme.primary
                border.width: activeFocus ? 2 : 0
                border.color: Theme.white
                activeFocusOnTab: true
                KeyActions.onActivated: overlay.retry()
                Row {
                    id: retryRow
                    anchors.centerIn: parent
                    spacing: 6
                    Icon { name: "refresh"; size: overlay.base * 0.3; color: Theme.white; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: "Tentar novamente"
                        color: Theme.white
                        font.family: Theme.fontFamily
                        font.bold: true
                        font.pixelSize: overlay.base * 0.24
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                MouseArea { anchors.fill: parent; onClicked: overlay.retry() }
            }
        }
    }

    Rectangle {
        visible: overlay.status === LivePlayback.Reconnecting
        anchors.centerIn: parent
        width: reconnectRow.implicitWidth + overlay.base * 0.6
        height: overlay.base * 1.1
        radius: 14
        color: Theme.alpha(Theme.black, 0.55)
        Row {
            id: reconnectRow
            anchors.centerIn: parent
            spacing: overlay.base * 0.2
            Spinner { width: overlay.base * 0.7; height: width; anchors.verticalCenter: parent.verticalCenter }
            Text {
                objectName: "reconnectText"
                text: overlay.reconnectText
                color: Theme.white
                font.family: Theme.fontFamily
                font.pixelSize: overlay.base * 0.28
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    Spinner {
        visible: overlay.status === LivePlayback.Buffering
        anchors.centerIn: parent
        width: overlay.base
        height: width
        color: Theme.primary
        thickness: 4
    }
}
