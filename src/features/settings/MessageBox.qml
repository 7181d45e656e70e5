import QtQuick
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui

// A short confirmation in a small box over the screen, without dimming it; the model closes it after
// its time, a click outside closes it earlier.
Basic.Popup {
    id: box
    property string text
    signal dismissRequested()

    objectName: "settingsMessage"
    anchors.centerIn: parent
    modal: false
    dim: false
    focus: false
    visible: text.length > 0
    closePolicy: Basic.Popup.CloseOnPressOutside
    onClosed: if (text.length > 0) box.dismissRequested()
    padding: 20
    width: Math.min(label.implicitWidth + 2 * padding, parent ? parent.width * 0.6 : 600)
    background: Rectangle { color: Theme.surface; radius: 12; border.color: Theme.alpha(Theme.primary, 0.35); border.width: 1 }
    contentItem: Text {
        id: label
        text: box.text
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.white
        font.family: Theme.fontFamily
        font.pixelSize: 16
    }
}
