import QtQuick
import Velkaran.Ui

// One series of the grid: cover (placeholder when missing), "NOVO" badge, bookmark, name.
TvCard {
    id: tile
    required property int index
    required property string name
    required property string cover
    required property bool isNew
    required property bool followed
    signal activated(int index)
    signal followToggled(int index)

    objectName: "series_tile_" + index
    enlargeOnFocus: true
    // Sized by the grid cell; the content follows the tile.
    implicitWidth: 0
    implicitHeight: 0
    borderRadius: 10
    onTap: tile.activated(tile.index)

    Rectangle {
        id: art
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: nameText.top; bottomMargin: 4 }
        radius: tile.borderRadius
        color: Theme.surface
        clip: true
        Icon {
            anchors.centerIn: parent
            visible: poster.status !== Image.Ready
            name: "video_library"
            size: parent.width * 0.35
            color: Theme.dimText
        }
        Image {
            id: poster
            anchors.fill: parent
            source: tile.cover
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            visible: status === Image.Ready
        }
        Rectangle {
            objectName: "newBadge"
            visible: tile.isNew
            anchors { left: parent.left; top: parent.top; margins: 6 }
            width: newText.implicitWidth + 12
            height: newText.implicitHeight + 6
            radius: 6
            color: Theme.primary
            Text {
                id: newText
                anchors.centerIn: parent
                text: "NOVO"
                color: Theme.white
                font.family: Theme.fontFamily
                font.pixelSize: Math.max(10, tile.width * 0.08)
                font.bold: true
            }
        }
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
    Text {
        id: nameText
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 4 }
        height: font.pixelSize * 2.6
        text: tile.name
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        color: Theme.white
        font.family: Theme.fontFamily
        font.pixelSize: Math.max(11, tile.width * 0.085)
    }
}
