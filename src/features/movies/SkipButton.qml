import QtQuick
import Velkaran.Ui
import Velkaran.Features.Movies

// A 56-point round button that steps 10 seconds on a tap and fast-seeks while held.
FocusableButtonWrapper {
    id: root
    property MoviePlayback playback
    property int direction: 1
    property string icon: direction > 0 ? "forward_10" : "replay_10"
    width: 56
    height: 56

    Rectangle {
        id: face
        width: 56
        height: 56
        radius: 28
        activeFocusOnTab: true
        color: area.pressed ? Theme.alpha(Theme.white, 0.2) : "transparent"
        KeyActions.onActivated: root.playback.skip(root.direction)
        Icon { anchors.centerIn: parent; name: root.icon; size: 44; color: Theme.white }
        MouseArea {
            id: area
            anchors.fill: parent
            onPressed: root.playback.skipPressed(root.direction)
            onReleased: root.playback.skipReleased()
            onCanceled: root.playback.skipCancelled()
        }
    }
}
