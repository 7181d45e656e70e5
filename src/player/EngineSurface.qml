import QtQuick
import Velkaran.Player
import Velkaran.Ui

// A movie or episode engine's picture in a black box.
Rectangle {
    id: root
    property NativeLivePlayerEngine engine: null
    property string identifier: ""

    color: Theme.black

    LivePlayerHostView {
        anchors.fill: parent
        engine: root.engine
        identifier: root.identifier
    }
}
