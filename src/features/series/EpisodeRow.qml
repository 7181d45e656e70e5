import QtQuick
import Velkaran.Ui

// One episode: its number in an accent square, the title and duration, a play button, and the
// watched share as a thin bar along the bottom.
TvCard {
    id: row
    required property int index
    required property int number
    required property string title
    required property string duration
    required property real progress
    signal activated(int index)

    objectName: "episode_row_" + index
    borderRadius: 10
    onTap: row.activated(row.index)

    Rectangle { anchors.fill: parent; radius: 10; color: Theme.alpha(Theme.white, 0.04) }
    Rectangle {
        id: numberBox
        anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
        width: parent.height * 0.66
        height: width
        radius: 8
        color: Theme.alpha(Theme.primary, 0.18)
        Text {
            anchors.centerIn: parent
            text: row.number
            color: Theme.primary
            font.family: Theme.fontFamily
            font.pixelSize: parent.height * 0.42
            font.bold: true
        }
    }
    Column {
        anchors { left: numberBox.right; leftMargin: 12; right: playButton.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
        spacing: 2
        Text {
            width: parent.width
            text: row.title
            elide: Text.ElideRight
            color: Theme.white
            font.family: Theme.fontFamily
            font.pixelSize: Math.max(12, row.height * 0.24)
            font.bold: true
        }
        Text {
            width: parent.width
            visible: row.duration !== ""
            text: row.duration
            color: Theme.dimText
            font.family: Theme.fontFamily
            font.pixelSize: Math.max(10, row.height * 0.18)
        }
    }
    Icon {
        id: playButton
        anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
        name: "play_circle"
        size: row.height * 0.55
        color: Theme.primary
        MouseArea { anchors.fill: parent; onClicked: row.activated(row.index) }
    }
    Rectangle {
        objectName: "progressBar"
        visible: row.progress > 0
        anchors { left: parent.left; bottom: parent.bottom; leftMargin: 4; bottomMargin: 2 }
        width: (parent.width - 8) * row.progress
        height: 3
        radius: 1.5
        color: Theme.primary
    }
}
