import QtQuick
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui

// The theme's raised button: accent background, bold white 16-point text, 54 high, radius 12.
Basic.Button {
    id: button
    property color fill: Theme.primary
    property bool busy: false

    implicitHeight: Theme.buttonMinHeight
    font.family: Theme.fontFamily
    font.pixelSize: Theme.buttonFontSize
    font.bold: true

    KeyActions.onActivated: button.clicked()

    contentItem: Item {
        Text {
            anchors.centerIn: parent
            visible: !button.busy
            text: button.text
            font: button.font
            color: Theme.buttonText
        }
        Basic.BusyIndicator {
            anchors.centerIn: parent
            visible: button.busy
            running: button.busy
            width: 24
            height: 24
            contentItem: Spinner { color: Theme.buttonText }
        }
    }

    // Focused: a white edge and the accent ring standing off the button, as on every kit control.
    background: Rectangle {
        radius: Theme.buttonRadius
        color: button.fill
        opacity: button.enabled ? 1 : 0.5
        border.width: button.activeFocus ? 2 : 0
        border.color: Theme.white
        Rectangle {
            objectName: "focusRing"
            anchors.fill: parent
            anchors.margins: -5
            radius: Theme.buttonRadius + 5
            color: "transparent"
            border.width: 3
            border.color: Theme.primary
            visible: button.activeFocus
        }
    }
}
