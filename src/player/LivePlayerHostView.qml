import QtQuick
import Velkaran.Player
import Velkaran.Ui

// An engine's picture, letterboxed on black, with the current subtitle line drawn over it. Where the
// picture is drawn straight into the window it paints every pixel itself (black bars included): the
// black under it is then left out rather than filled for nothing at every frame.
Rectangle {
    id: root
    property NativeLivePlayerEngine engine: null
    property string identifier: ""
    readonly property MpvVideoController controller: engine ? engine.desktopVideoController : null
    readonly property bool drawsIntoWindow: video.visible && video.drawsIntoWindow

    color: drawsIntoWindow ? "transparent" : Theme.black

    MpvVideoItem {
        id: video
        objectName: "videoItem"
        anchors.fill: parent
        controller: root.controller
        visible: root.controller !== null
    }

    Rectangle {
        id: subtitleBox
        objectName: "subtitleBox"
        visible: subtitle.text.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(subtitle.implicitWidth, root.width - 32)
        height: subtitle.height
        color: Theme.alpha(Theme.black, 170 / 255)

        Text {
            id: subtitle
            width: Math.min(implicitWidth, root.width - 32)
            text: root.controller ? root.controller.subtitleText : ""
            color: Theme.white
            font.pixelSize: 32
            lineHeight: 1.4
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
