import QtQuick
import Velkaran.Ui

// A channel's logo in a square badge: accent when selected, amber when a favourite, grey otherwise.
Item {
    id: logo
    property string url
    property real size: 48
    property bool isFavorite: false
    property bool isSelected: false

    readonly property color tone: isSelected ? Theme.primary : (isFavorite ? Theme.amber : Theme.dimText)
    readonly property color fill: isSelected ? Theme.alpha(Theme.primary, 0.18)
                                             : (isFavorite ? Theme.alpha(Theme.amber, 0.14) : Theme.alpha(Theme.white, 0.05))

    width: size
    height: size

    Rectangle {
        id: badge
        anchors.fill: parent
        radius: logo.size * 0.18
        color: logo.fill
        clip: true

        Image {
            id: picture
            anchors.fill: parent
            anchors.margins: logo.size * 0.08
            source: logo.url
            visible: logo.url !== "" && status === Image.Ready
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            smooth: true
            sourceSize.width: Math.ceil(logo.size * 2)
        }

        Icon {
            anchors.centerIn: parent
            name: "tv"
            color: logo.tone
            size: logo.url === "" ? logo.size * 0.6 : logo.size * 0.5
            visible: logo.url === "" || picture.status === Image.Error
        }
    }
}
