import QtQuick
import Velkaran.Ui

// One series of the grid: the shared poster tile with the "NOVO" badge and a bookmark that follows
// or unfollows the series when clicked.
PosterTile {
    id: tile
    required property int index
    required property string name
    required property string cover
    required property bool isNew
    required property bool followed
    signal activated(int index)
    signal followToggled(int index)

    objectName: "series_tile_" + index
    posterUrl: cover
    title: name
    badgeText: isNew ? "NOVO" : ""
    placeholderIcon: "video_library"
    titleSize: Math.max(11, width * 0.085)
    onTap: tile.activated(tile.index)
    // Sized by the grid cell; the content follows the tile.
    implicitWidth: 0
    implicitHeight: 0

    Rectangle {
        objectName: "bookmark"
        anchors { right: parent.right; top: parent.top; margins: 6 }
        width: Math.max(24, tile.width * 0.2)
        height: width
        radius: width / 2
        color: tile.followed ? Theme.primary : Theme.alpha(Theme.black, 0.55)
        Icon {
            anchors.centerIn: parent
            name: tile.followed ? "bookmark" : "bookmark_border"
            size: parent.width * 0.7
            color: Theme.white
        }
        MouseArea {
            anchors.fill: parent
            onClicked: tile.followToggled(tile.index)
        }
    }
}
