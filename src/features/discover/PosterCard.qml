import QtQuick
import Velkaran.Ui

// A poster tile: the picture with rounded corners (a placeholder icon when it has none or it fails),
// an optional corner badge and progress strip, and the title under it on up to two lines.
TvCard {
    id: card
    property string title
    property string image
    property string badge
    property real progress: -1
    property string placeholderIcon: "movie"
    property real baseSize: 16
    property real gap: 6

    enlargeOnFocus: true
    borderRadius: 10

    Item {
        id: picture
        width: card.width
        height: card.height - titleText.height - card.gap

        Rectangle {
            anchors.fill: parent
            radius: card.borderRadius
            color: Theme.surface
            visible: poster.status !== Image.Ready
            Icon {
                anchors.centerIn: parent
                name: card.placeholderIcon
                size: Math.min(parent.width, parent.height) * 0.35
                color: Theme.dimText
            }
        }
        Image {
            id: poster
            anchors.fill: parent
            source: card.image
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            clip: true
            visible: status === Image.Ready
        }
        Rectangle {
            objectName: "badge"
            visible: card.badge !== ""
            x: 6; y: 6
            width: badgeText.implicitWidth + 12
            height: badgeText.implicitHeight + 6
            radius: 4
            color: Theme.primary
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: card.badge
                color: Theme.white
                font.family: Theme.fontFamily
                font.pixelSize: card.baseSize * 0.7
                font.bold: true
            }
        }
        Rectangle {
            objectName: "progressStrip"
            visible: card.progress >= 0
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 4 }
            height: 4
            radius: 2
            color: Theme.alpha(Theme.white, 0.3)
            Rectangle {
                width: parent.width * Math.max(0, Math.min(1, card.progress))
                height: parent.height
                radius: 2
                color: Theme.primary
            }
        }
    }
    Text {
        id: titleText
        anchors { top: picture.bottom; topMargin: card.gap; left: parent.left; right: parent.right }
        text: card.title
        color: Theme.white
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        height: Math.ceil(font.pixelSize * 2.6)
        font.family: Theme.fontFamily
        font.pixelSize: card.baseSize * 0.85
    }
}
