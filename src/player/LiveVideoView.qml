import QtQuick
import Velkaran.Player
import Velkaran.Ui

// Live TV and catch-up: black until the proxy knows its backend kind, then the engine's picture keyed
// on the surface identifier (a different identifier builds a new surface).
Rectangle {
    id: root
    property LivePlayerEngineProxy proxy: null

    color: Theme.black

    Repeater {
        model: root.proxy && root.proxy.surfaceId !== "" ? [root.proxy.surfaceId] : []
        delegate: LivePlayerHostView {
            required property string modelData
            width: root.width
            height: root.height
            engine: root.proxy.engine
            identifier: modelData
        }
    }
}
