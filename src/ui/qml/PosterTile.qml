import QtQuick
import Qt5Compat.GraphicalEffects
import Velkaran.Ui

// A poster in a grid or row: the picture cropped to fill with rounded corners, a dark placeholder with
// an icon while it loads, when it fails or when there is no address; an optional badge in the top-left
// corner; the title under it in up to two lines. Enlarges with a glow when focused.
TvCard {
    id: tile
    property string posterUrl
    property string title
    property string badgeText
    property string placeholderIcon: "movie"
    property real titleSize: 14
    // Share of the height the title takes; the poster fills the rest.
    readonly property real titleHeight: titleSize * 2.8

    enlargeOnFocus: true
    borderRadius: 8

    Item {
        id: frame
        width: tile.width
        height: tile.height - tile.titleHeight

        Rectangle {
            id: placeholder
            anchors.fill: parent
            radius: tile.borderRadius
            color: Theme.surface
            visible: poster.status !== Image.Ready
            Icon {
                anchors.centerIn: parent
                name: tile.placeholderIcon
                size: Math.min(parent.width, parent.height) * 0.35
                color: Theme.alpha(Theme.white, 0.25)
            }
        }
        Image {
            id: poster
            objectName: "poster"
            anchors.fill: parent
            source: tile.posterUrl
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: false
            // Decoded at the size drawn, never at the picture's own size.
            sourceSize: Qt.size(Math.ceil(width), Math.ceil(height))
            visible: false
        }
        Rectangle {
            id: mask
            anchors.fill: parent
            radius: tile.borderRadius
            visible: false
        }
        OpacityMask {
            anchors.fill: parent
            source: poster
            maskSource: mask
            visible: poster.status === Image.Ready
        }
        Rectangle {
            objectName: "posterBadge"
            visible: tile.badgeText !== ""
            x: 6
            y: 6
            radius: 4
            color: Theme.primary
            width: badgeLabel.implicitWidth + 10
            height: badgeLabel.implicitHeight + 4
            Text {
                id: badgeLabel
                anchors.centerIn: parent
                text: tile.badgeText
                color: Theme.white
                font.family: Theme.fontFamily
                font.bold: true
                font.pixelSize: Math.max(9, tile.titleSize * 0.75)
            }
        }
    }
    Text {
        anchors { left: parent.left; right: parent.right; top: frame.bottom; topMargin: 4 }
        text: tile.title
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        color: tile.activeFocus ? Theme.white : Theme.softText
        font.family: Theme.fontFamily
        font.pixelSize: tile.titleSize
    }
}
