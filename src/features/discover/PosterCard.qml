import QtQuick
import Velkaran.Ui

// The shared poster tile with an optional progress strip along the bottom of its picture.
PosterTile {
    id: card
    property real progress: -1

    Rectangle {
        objectName: "progressStrip"
        visible: card.progress >= 0
        x: 6
        width: card.width - 12
        y: card.height - card.titleHeight - height - 6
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
