import QtQuick
import Velkaran.Ui

// One station of the sidebar: artwork, name, for the current station a second line with the sound
// bars and its state, and an amber star for a favourite. The current row is tinted with a red bar.
TvCard {
    id: row
    required property int index
    required property var streamId
    required property string name
    required property string art
    required property bool favorite
    required property bool current
    property bool playing: false
    property bool soundMoving: false
    property string stateText
    signal activated(int index)

    objectName: "station_" + streamId
    isSelected: current
    borderRadius: 10
    onTap: row.activated(row.index)

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: row.current ? Theme.alpha(Theme.primary, 0.16) : "transparent"
    }
    Rectangle {
        visible: row.current
        width: 3
        height: parent.height - 8
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        color: Theme.primary
    }
    Rectangle {
        id: badge
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: row.height * 0.72
        height: width
        radius: 8
        color: Theme.alpha(Theme.white, 0.05)
        clip: true
        StationArt {
            anchors.fill: parent
            anchors.margins: 4
            url: row.art
            iconColor: row.current ? Theme.primary : Theme.dimText
        }
    }
    Column {
        anchors { left: badge.right; leftMargin: 10; right: parent.right; rightMargin: row.favorite ? star.width + 16 : 10; verticalCenter: parent.verticalCenter }
        spacing: 3
        Text {
            objectName: "stationName_" + row.streamId
            width: parent.width
            text: row.name
            elide: Text.ElideRight
            maximumLineCount: 1
            color: row.current ? Theme.primary : Theme.softText
            font.family: Theme.fontFamily
            font.bold: row.current
            font.pixelSize: Math.max(12, row.height * 0.22)
        }
        Row {
            visible: row.current
            spacing: 6
            RadioWave { playing: row.playing; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: row.stateText
                color: row.soundMoving ? Theme.primary : Theme.dimText
                font.family: Theme.fontFamily
                font.pixelSize: Math.max(10, row.height * 0.17)
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    Icon {
        id: star
        anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
        visible: row.favorite
        name: "star"
        color: Theme.amber
        size: row.height * 0.32
    }
}
