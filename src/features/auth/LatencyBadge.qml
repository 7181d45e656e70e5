import QtQuick
import Velkaran.Ui

// The splash's latency pill in the grade's colour.
Rectangle {
    id: badge
    property string text
    property color tone: Theme.dimText
    property bool offline: false

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 30
    radius: height / 2
    color: Theme.alpha(tone, 0.15)
    border.width: 1
    border.color: Theme.alpha(tone, 0.6)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Icon {
            name: badge.offline ? "wifi_off" : "network_check"
            size: 16
            color: badge.tone
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: badge.text
            color: badge.tone
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Medium
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
