import QtQuick
import Velkaran.Player
import Velkaran.Ui

// The picture of a VodPlayer: rebuilt when its backend label or surface counter changes; black while
// the player has no engine. Reparent this one item to move the picture between layouts.
Rectangle {
    id: root
    property VodPlayer player: null
    property Item surface: null
    readonly property bool drawsIntoWindow: surface !== null && surface.drawsIntoWindow

    color: drawsIntoWindow ? "transparent" : Theme.black

    Repeater {
        onItemAdded: (index, item) => root.surface = item
        onItemRemoved: (index, item) => { if (root.surface === item) root.surface = null }
        model: root.player && root.player.engine ? [root.player.surfaceId + "#" + root.player.surfaceCounter] : []
        delegate: EngineSurface {
            width: root.width
            height: root.height
            engine: root.player.engine
            identifier: root.player.surfaceId
        }
    }
}
