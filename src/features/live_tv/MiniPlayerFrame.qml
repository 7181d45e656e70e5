import QtQuick
import Velkaran.Ui
import Velkaran.Features.LiveTv

// The whole interface goes inside. Outside mini mode it is shown at the window's size; in mini mode
// it is laid out at the design size, scaled down uniformly from the top left, clipped, on black, with
// the mini chrome over it.
Item {
    id: frame
    required property MiniPlayerFrameModel model
    readonly property bool mini: model.mini
    default property alias content: holder.data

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
            width: frame.mini ? frame.model.designWidth : frame.width
            height: frame.mini ? frame.model.designHeight : frame.height
            transformOrigin: Item.TopLeft
            scale: frame.mini ? frame.model.scale(frame.width, frame.height) : 1
        }
    }
    Loader {
        id: chromeLoader
        anchors.fill: parent
        active: frame.model.chrome !== null
        sourceComponent: MiniChrome {
            model: frame.model.chrome
        }
    }
}
