import QtQuick
import Velkaran.Ui

// One of the seven days: its label over its date; the selected day filled red.
TvCard {
    id: tile
    required property int index
    required property string label
    required property string date
    required property bool selected
    signal activated(int index)

    borderRadius: 10
    onTap: tile.activated(tile.index)

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: tile.selected ? Theme.primary : Theme.alpha(Theme.white, 0.06)
    }
    Column {
        anchors.centerIn: parent
        spacing: 2
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: tile.label
            color: Theme.white
            font.family: Theme.fontFamily
            font.bold: true
            font.pixelSize: Math.max(12, tile.height * 0.28)
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: tile.date
            color: tile.selected ? Theme.white : Theme.dimText
            font.family: Theme.fontFamily
            font.pixelSize: Math.max(10, tile.height * 0.2)
        }
    }
}
