import QtQuick
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui

// "Tentar novamente" of the way-in screens: brand-coloured, framed while focused, and taking the focus
// as soon as it appears.
Basic.Button {
    id: button
    signal retry()

    focus: visible
    onVisibleChanged: if (visible) forceActiveFocus()
    onClicked: button.retry()
    KeyActions.onActivated: button.retry()

    contentItem: Row {
        spacing: 8
        Icon { name: "refresh"; size: 20; color: Theme.brand; anchors.verticalCenter: parent.verticalCenter }
        Text {
            text: "Tentar novamente"
            color: Theme.brand
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.Medium
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    background: Rectangle {
        radius: 8
        color: button.activeFocus ? Theme.alpha(Theme.brand, 0.15) : "transparent"
        border.width: button.activeFocus ? 1.5 : 0
        border.color: Theme.brand
        opacity: button.enabled ? 1 : 0.5
    }
}
