import QtQuick
import Velkaran.Ui

// One entry of the category column: name and count; the selected one in the accent colour, bold,
// with an accent bar on its left and a faint accent background.
TvCard {
    id: tile
    property string name
    property int count
    property bool selected
    property real textSize: 16

    borderRadius: 8
    isSelected: false
    // Sized by its list; its children follow its size, not the other way round.
    implicitWidth: 200
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: tile.selected ? Theme.alpha(Theme.primary, 0.12) : "transparent"
    }
    Rectangle {
        visible: tile.selected
        width: 4
        height: parent.height * 0.6
        radius: 2
        color: Theme.primary
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        anchors { left: parent.left; leftMargin: 14; right: countText.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
        text: tile.name
        elide: Text.ElideRight
        maximumLineCount: 1
        color: tile.selected ? Theme.primary : Theme.dimText
        font.family: Theme.fontFamily
        font.bold: tile.selected
        font.pixelSize: tile.textSize
    }
    Text {
        id: countText
        anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
        text: tile.count
        color: tile.selected ? Theme.primary : Theme.dimText
        font.family: Theme.fontFamily
        font.pixelSize: tile.textSize * 0.85
    }
}
