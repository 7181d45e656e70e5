import QtQuick
import Velkaran.Player
import Velkaran.Ui

// Live TV and catch-up: black until the proxy knows its backend kind, then the engine's picture keyed
// on the surface identifier (a different identifier builds a new surface).
Rectangle {
    id: root
    property LivePlayerEngineProxy proxy: null
    property Item surface: null
    readonly property bool drawsIntoWindow: surface !== null && surface.drawsIntoWindow

    color: drawsIntoWindow ? "transparent" : Theme.black

    Repeater {
        onItemAdded: (index, item) => root.surface = item
        onItemRemoved: (index, item) => { if (root.surface === item) root.surface = null }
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
