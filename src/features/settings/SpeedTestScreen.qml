import QtQuick
import Velkaran.Ui
import Velkaran.Features.Settings

// "Diagnóstico de ligação": endpoint picker, verdict, latency and download rows, status and start.
FocusScope {
    id: root
    objectName: "speedTestScreen"
    required property SpeedTestScreen model
    readonly property real unit: height * 0.0125
    readonly property color verdictColour: Theme.gradeColor(model.verdictGrade)
    readonly property real panelWidth: Math.min(width * 0.7, unit * 80)

    Rectangle { anchors.fill: parent; color: Theme.background }

    component ValueRow: Rectangle {
        id: valueRow
        property string icon
        property string label
        property string value
        property string detail
        property color tint
        width: root.panelWidth
        height: root.unit * 8
        radius: 14
        color: Theme.alpha(Theme.white, 0.05)
        Icon { id: rowIcon; x: root.unit * 2; anchors.verticalCenter: parent.verticalCenter; name: valueRow.icon; size: root.unit * 3.2; color: valueRow.tint }
        Text {
            anchors { left: rowIcon.right; leftMargin: root.unit * 1.5; verticalCenter: parent.verticalCenter }
            text: valueRow.label
            font.family: Theme.fontFamily; font.pixelSize: root.unit * 1.8; color: Theme.softText
        }
        Column {
            anchors { right: parent.right; rightMargin: root.unit * 2; verticalCenter: parent.verticalCenter }
            Text {
                anchors.right: parent.right
                text: valueRow.value
                font.family: Theme.fontFamily; font.pixelSize: root.unit * 2.6; font.bold: true; color: valueRow.tint
            }
            Text {
                anchors.right: parent.right
                visible: text.length > 0
                text: valueRow.detail
                font.family: Theme.fontFamily; font.pixelSize: root.unit * 1.3; color: Theme.dimText
            }
        }
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.unit * 3
        spacing: root.unit * 1.5

        Text {
            text: "Diagnóstico de ligação"
            font.family: Theme.fontFamily; font.pixelSize: root.unit * 2.8; font.bold: true; color: Theme.white
        }

        Row {
            spacing: root.unit * 1.5
            Repeater {
                model: root.model.endpoints
                delegate: TvCard {
                    id: endpointTile
                    required property int index
                    required property string modelData
                    readonly property bool selected: root.model.selectedEndpoint === index
                    objectName: "endpoint_" + index
                    width: (root.panelWidth - root.unit * 1.5) / 2
                    height: root.unit * 6
                    borderRadius: 12
                    enabled: !root.model.running
                    opacity: enabled ? 1 : 0.5
                    isSelected: selected
                    onTap: root.model.selectEndpoint(index)
                    Rectangle {
                        anchors.fill: parent
                        radius: 12
                        color: endpointTile.selected ? Theme.alpha(Theme.primary, 0.25) : Theme.alpha(Theme.white, 0.05)
                    }
                    Text {
                        anchors.centerIn: parent
                        text: endpointTile.modelData
                        font.family: Theme.fontFamily; font.pixelSize: root.unit * 1.8; font.bold: endpointTile.selected
                        color: endpointTile.selected ? Theme.white : Theme.dimText
                    }
                }
            }
        }

        Rectangle {
            objectName: "verdictCard"
            width: root.panelWidth
            height: root.unit * 10
            radius: 16
            color: Theme.alpha(root.verdictColour, 0.12)
            border.color: root.verdictColour
            border.width: 1
            Column {
                anchors.centerIn: parent
                spacing: root.unit * 0.5
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Qualidade da ligação"
                    font.family: Theme.fontFamily; font.pixelSize: root.unit * 1.6; color: Theme.softText
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.model.verdict.length > 0 ? root.model.verdict : "—"
                    font.family: Theme.fontFamily; font.pixelSize: root.unit * 3.4; font.bold: true
                    color: root.verdictColour
                }
            }
        }

        ValueRow {
            objectName: "latencyRow"
            icon: "network_check"
            label: "Latência"
            value: root.model.latencyValue
            detail: root.model.latencyGrade
            tint: Theme.gradeColor(root.model.latencyTone)
        }
        ValueRow {
            objectName: "downloadRow"
            icon: "cloud_download"
            label: "Descarga"
            value: root.model.downloadValue
            detail: root.model.downloadDetail
            tint: Theme.lightBlue
        }

        Text {
            objectName: "speedTestStatus"
            width: root.panelWidth
            visible: text.length > 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.model.status
            font.family: Theme.fontFamily; font.pixelSize: root.unit * 1.6; color: Theme.hintText
        }

        RaisedButton {
            id: startButton
            objectName: "speedTestStart"
            width: root.panelWidth
            text: root.model.startLabel
            enabled: !root.model.running
            focus: true
            onClicked: root.model.start()
        }

        Text {
            width: root.panelWidth
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            text: "O teste descarrega cerca de 10 MB de um servidor público na Holanda. Em redes móveis isto pode consumir parte do teu plafond de dados."
            font.family: Theme.fontFamily; font.pixelSize: root.unit * 1.3; color: Theme.dimText
        }
    }
}
