import QtQuick
import Velkaran.Ui

// A station's artwork, or a radio icon when it has none or it does not load.
Item {
    id: art
    property string url
    property color iconColor: Theme.dimText
    readonly property bool showsPicture: url !== "" && picture.status === Image.Ready

    Image {
        id: picture
        anchors.fill: parent
        source: art.url
        visible: art.showsPicture
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        smooth: true
        sourceSize.width: Math.ceil(art.width * 2)
    }
    Icon {
        anchors.centerIn: parent
        visible: !art.showsPicture
        name: "radio"
        size: Math.min(art.width, art.height) * 0.6
        color: art.iconColor
    }
}
