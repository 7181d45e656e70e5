import QtQuick
import Velkaran.Player
import Velkaran.Ui

// The picture of a VodPlayer: rebuilt when its backend label or surface counter changes; black while
// the player has no engine. Reparent this one item to move the picture between layouts.
Rectangle {
    id: root
    property VodPlayer player: null

    color: Theme.black

    Repeater {
        model: root.player && root.player.engine ? [root.player.surfaceId + "#" + root.player.surfaceCounter] : []
        delegate: EngineSurface {
            width: root.width
            height: root.height
            engine: root.player.engine
            identifier: root.player.surfaceId
        }
    }
}
