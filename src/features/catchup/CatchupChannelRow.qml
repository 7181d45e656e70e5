import QtQuick
import Velkaran.Ui

// One archive channel: logo and name; the selected one tinted red with a red dot and a red bold name.
TvCard {
    id: row
    required property int index
    required property var streamId
    required property string name
    required property string logo
    required property bool selected
    signal activated(int index)

    borderRadius: 10
    onTap: row.activated(row.index)

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: row.selected ? Theme.alpha(Theme.primary, 0.16) : "transparent"
        border.width: row.selected ? 1 : 0
        border.color: Theme.primary
    }
    Row {
        id: lead
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Rectangle {
            visible: row.selected
            width: 6; height: 6; radius: 3
            color: Theme.primary
            anchors.verticalCenter: parent.verticalCenter
        }
        ChannelLogo {
            url: row.logo
            size: row.height * 0.72
            isFavorite: false
            isSelected: row.selected
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    Text {
        anchors { left: lead.right; leftMargin: 10; right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
        text: row.name
        elide: Text.ElideRight
        maximumLineCount: 1
        color: row.selected ? Theme.primary : Theme.white
        font.family: Theme.fontFamily
        font.pixelSize: Math.max(12, row.height * 0.26)
        font.bold: row.selected
    }
}
