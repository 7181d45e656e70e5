import QtQuick
import Velkaran.Ui

// One category of the catch-up sidebar: icon, name, its number of archive channels and a chevron.
TvCard {
    id: row
    required property int index
    required property string name
    required property string subtitle
    signal activated(int index)

    borderRadius: 10
    onTap: row.activated(row.index)

    Rectangle { anchors.fill: parent; radius: 10; color: Theme.alpha(Theme.white, 0.04) }
    Rectangle {
        id: badge
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: parent.height * 0.66
        height: width
        radius: 8
        color: Theme.alpha(Theme.primary, 0.18)
        Icon { anchors.centerIn: parent; size: parent.width * 0.6; color: Theme.primary; name: "history" }
    }
    Column {
        anchors { left: badge.right; leftMargin: 12; right: chevron.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
        spacing: 2
        Text {
            width: parent.width
            text: row.name
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.white
            font.family: Theme.fontFamily
            font.pixelSize: Math.max(12, row.height * 0.24)
            font.bold: true
        }
        Text {
            width: parent.width
            text: row.subtitle
            elide: Text.ElideRight
            color: Theme.dimText
            font.family: Theme.fontFamily
            font.pixelSize: Math.max(10, row.height * 0.18)
        }
    }
    Icon {
        id: chevron
        anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
        name: "chevron_right"
        color: Theme.dimText
        size: row.height * 0.36
    }
}
