import QtQuick
import Qt5Compat.GraphicalEffects
import Velkaran.Ui

// A focus ring around a control that handles its own activation (it handles no keys itself).
Item {
    id: wrapper
    default property alias control: slot.data
    // Focus anywhere inside the wrapped control, however deep (a plain Item does not report it).
    readonly property bool focusInside: {
        for (let item = Window.activeFocusItem; item; item = item.parent) {
            if (item === slot)
                return true
        }
        return false
    }

    implicitWidth: slot.childrenRect.width
    implicitHeight: slot.childrenRect.height

    RectangularGlow {
        anchors.fill: parent
        glowRadius: 4
        spread: 0.1
        cornerRadius: 8 + glowRadius
        color: Theme.alpha(Theme.primary, 0.4)
        opacity: wrapper.focusInside ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Theme.focusAnimationMs } }
    }

    Item {
        id: slot
        anchors.fill: parent
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -2
        radius: 8
        color: "transparent"
        border.width: 2
        border.color: wrapper.focusInside ? Theme.primary : "transparent"
        Behavior on border.color { ColorAnimation { duration: Theme.focusAnimationMs } }
    }
}
