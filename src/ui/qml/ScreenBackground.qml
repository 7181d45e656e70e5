import QtQuick
import Velkaran.Ui

// The picture behind the way-in screens, drawn to cover, under a vertical darkening gradient; a
// plain colour where the picture cannot be loaded.
Rectangle {
    id: bg
    objectName: "screenBackground"
    property url source: Theme.assetRoot + "bg.png"
    property color fallback: Theme.black
    readonly property bool pictureShown: picture.status === Image.Ready
    color: fallback

    Image {
        id: picture
        anchors.fill: parent
        source: bg.source
        fillMode: Image.PreserveAspectCrop
        // Decoded at the size it is shown, not at the picture's own (a full-HD picture in a smaller
        // window would hold twice the pixels it draws).
        sourceSize: Qt.size(Math.max(1, bg.width), Math.max(1, bg.height))
        asynchronous: false
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.alpha(Theme.black, 0.35) }
            GradientStop { position: 0.6; color: Theme.alpha(Theme.black, 0.65) }
            GradientStop { position: 1.0; color: Theme.alpha(Theme.black, 0.9) }
        }
    }
}
