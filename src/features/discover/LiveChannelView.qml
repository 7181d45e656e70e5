import QtQuick
import Velkaran.Ui
import Velkaran.Player
import Velkaran.Features.LiveTv
import Velkaran.Features.Discover

// A live channel over the whole window with its name on top and the live status over the picture.
FocusScope {
    id: root
    objectName: "liveChannelScreen"
    required property LiveChannelScreen model
    readonly property LivePlayback playback: model.playback
    focus: true

    LiveVideoView {
        anchors.fill: parent
        proxy: root.playback.engine
    }
    StatusOverlay {
        anchors.fill: parent
        status: root.playback.status
        reconnectText: root.playback.reconnectText
        onRetry: root.playback.retry()
    }
    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: titleText.implicitHeight + 24
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.alpha(Theme.black, 0.7) }
            GradientStop { position: 1; color: "transparent" }
        }
        Text {
            id: titleText
            objectName: "liveChannelTitle"
            x: 20; y: 12
            text: root.model.title
            color: Theme.white
            font.family: Theme.fontFamily
            font.pixelSize: 24
            font.bold: true
        }
    }
}
