import QtQuick
import Qt5Compat.GraphicalEffects
import Velkaran.Ui

// The focusable tile: poster style (enlargeOnFocus) or row style. Keys are handled by TvCardBase.
TvCardBase {
    id: card
    default property alias content: holder.data
    readonly property bool focused: activeFocus
    readonly property real ringOffset: enlargeOnFocus ? 4 : 3

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    scale: enlargeOnFocus && focused ? 1.1 : 1.0
    z: focused ? 1 : 0

    Behavior on scale { NumberAnimation { duration: Theme.focusAnimationMs; easing.type: Easing.OutCubic } }

    RectangularGlow {
        anchors.fill: parent
        anchors.margins: -3
        visible: card.enlargeOnFocus
        opacity: card.focused ? 0.7 : 0
        glowRadius: 12
        spread: 0.1
        cornerRadius: card.borderRadius + glowRadius
        color: card.focusColor
        Behavior on opacity { NumberAnimation { duration: Theme.focusAnimationMs } }
    }

    // The row tint lies under the content: labels and logos keep their own colours.
    Rectangle {
        anchors.fill: parent
        radius: card.borderRadius
        color: card.focusColor
        opacity: !card.enlargeOnFocus && card.focused ? 0.25 : 0
        Behavior on opacity { NumberAnimation { duration: Theme.focusAnimationMs } }
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    // Selected: a thin frame on the tile's edge.
    Rectangle {
        anchors.fill: parent
        radius: card.borderRadius
        color: "transparent"
        border.width: card.isSelected ? 2 : 0
        border.color: card.isSelected ? card.focusColor : "transparent"
    }

    // Focused: a ring standing off the tile, so that it shows on a tile filled with the accent colour
    // (a selected chip) as well as on a picture, and never reads as "selected".
    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -card.ringOffset
        radius: card.borderRadius > 0 ? card.borderRadius + card.ringOffset : 0
        color: "transparent"
        border.width: card.enlargeOnFocus ? 3 : 2.5
        border.color: card.focusColor
        opacity: card.focused ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Theme.focusAnimationMs } }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: (mouse) => card.pointerClick(mouse.button)
        // Declined when the tile has no long-press action, so the release still clicks.
        onPressAndHold: (mouse) => { mouse.accepted = card.pointerLongPress() }
    }
}
