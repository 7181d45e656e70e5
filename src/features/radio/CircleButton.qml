import QtQuick
import Velkaran.Ui

// A circular focusable button of the now-playing panel.
TvCard {
    id: button
    property string icon
    property color iconColor: Theme.white
    property color fill: Theme.alpha(Theme.white, 0.08)
    property real iconScale: 0.5

    borderRadius: width / 2
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: button.fill
    }
    Icon {
        anchors.centerIn: parent
        name: button.icon
        size: button.width * button.iconScale
        color: button.iconColor
    }
}
