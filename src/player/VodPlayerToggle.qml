import QtQuick
import Velkaran.Player

// The player-kind switch of the player screens' top rows. The desktop has one player kind, so it
// shows nothing and takes no focus.
Item {
    property VodPlayer player: null
    property real textSize: 14
    property Item focusPoint: null
    visible: false
    width: 0
    height: 0
    activeFocusOnTab: false
}
