import QtQuick
import Velkaran.Ui
import Velkaran.Features.LiveTv

// The whole interface goes inside. Outside mini mode it is shown at the window's size; in mini mode
// it is laid out at 1280 x 720, scaled down uniformly from the top left, clipped, on black, with the
// mini chrome over it.
Item {
    id: frame
    property bool mini: false
    // AppWindow and DesktopAudio of the composition root.
    property QtObject appWindow: null
    property QtObject audio: null
    default property alias content: holder.data
    // Same rule as MiniChromeModel::frameScale.
    readonly property real miniScale: Math.min(width / 1280, height / 720)
    // The close action: ask the application's navigator to close the current screen if it can.
    signal closeRequested()

    Rectangle {
        anchors.fill: parent
        color: Theme.black
        visible: frame.mini
    }
    Item {
        id: viewport
        anchors.fill: parent
        clip: frame.mini
        Item {
            id: holder
            objectName: "miniFrameContent"
            width: frame.mini ? 1280 : frame.width
            height: frame.mini ? 720 : frame.height
            transformOrigin: Item.TopLeft
            scale: frame.mini ? frame.miniScale : 1
        }
    }
    Loader {
        id: chromeLoader
        anchors.fill: parent
        active: frame.mini
        sourceComponent: MiniChrome {
            appWindow: frame.appWindow
            audio: frame.audio
            onCloseRequested: frame.closeRequested()
        }
    }
}
