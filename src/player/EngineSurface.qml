import QtQuick
import Velkaran.Player
import Velkaran.Ui

// A movie or episode engine's picture in a black box.
Rectangle {
    id: root
    property NativeLivePlayerEngine engine: null
    property string identifier: ""

    readonly property bool drawsIntoWindow: host.drawsIntoWindow

    color: drawsIntoWindow ? "transparent" : Theme.black

    LivePlayerHostView {
        id: host
        anchors.fill: parent
        engine: root.engine
        identifier: root.identifier
    }
}
