import QtQuick
import Qt5Compat.GraphicalEffects
import Velkaran.Ui

// The kids tile: a rounded picture in the tile colour's frame, a colour strip, the title and an
// optional grey second line. An empty or broken picture shows a symbol in the tile colour.
TvCard {
    id: tile
    required property real tileWidth
    required property real imageHeight
    required property color tileColour
    property string picture
    property bool fitWhole: false
    property color backdrop: Theme.surface
    property string caption
    property string secondCaption

    readonly property real titleSize: Math.max(12, tileWidth * 0.075)
    width: tileWidth
    height: imageHeight + 3 + 6 + titleText.height + (secondCaption !== "" ? secondText.height + 2 : 0)
    borderRadius: 14
    focusColor: tileColour
    isSelected: false
    enlargeOnFocus: false

    Item {
        id: imageArea
        width: tile.tileWidth
        height: tile.imageHeight

        Rectangle {
            id: plate
            anchors.fill: parent
            radius: 14
            color: tile.backdrop
        }
        Image {
            id: photo
            anchors.fill: parent
            source: tile.picture
            fillMode: tile.fitWhole ? Image.PreserveAspectFit : Image.PreserveAspectCrop
            anchors.margins: tile.fitWhole ? tile.tileWidth * 0.12 : 0
            asynchronous: true
            smooth: true
            sourceSize.width: Math.ceil(tile.tileWidth)
            // A fitted logo sits inside the rounded plate as it is; a cropped picture takes its corners.
            visible: tile.fitWhole && status === Image.Ready
        }
        Rectangle {
            id: corners
            anchors.fill: photo
            radius: 14
            visible: false
        }
        OpacityMask {
            anchors.fill: photo
            source: photo
            maskSource: corners
            visible: !tile.fitWhole && tile.picture !== "" && photo.status === Image.Ready
        }
        Icon {
            anchors.centerIn: parent
            name: tile.picture === "" ? "image" : "broken_image"
            size: tile.tileWidth * 0.4
            color: tile.tileColour
            opacity: 0.4
            visible: tile.picture === "" || photo.status === Image.Error
        }
    }
    Rectangle {
        id: strip
        anchors.top: imageArea.bottom
        width: tile.tileWidth
        height: 3
        color: tile.tileColour
    }
    Text {
        id: titleText
        anchors { top: strip.bottom; topMargin: 6; left: parent.left; right: parent.right; leftMargin: 4; rightMargin: 4 }
        text: tile.caption
        color: Theme.white
        font.family: Theme.fontFamily
        font.pixelSize: tile.titleSize
        font.bold: true
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Text {
        id: secondText
        visible: tile.secondCaption !== ""
        anchors { top: titleText.bottom; topMargin: 2; left: parent.left; right: parent.right; leftMargin: 4; rightMargin: 4 }
        text: tile.secondCaption
        color: Theme.dimText
        font.family: Theme.fontFamily
        font.pixelSize: tile.titleSize * 0.85
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
