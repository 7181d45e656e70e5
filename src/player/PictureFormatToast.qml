import QtQuick
import Velkaran.Ui
import Velkaran.Player

// The short toast that names the picture format just chosen.
Rectangle {
    id: toast
    property PictureFormatControl control: null
    readonly property real base: parent ? Math.max(12, parent.height * 0.022) : 16

    objectName: "pictureFormatToast"
    visible: control !== null && control.toast !== ""
    anchors.centerIn: parent
    width: toastText.implicitWidth + base * 3
    height: toastText.implicitHeight + base * 1.4
    radius: 12
    color: Theme.alpha(Theme.black, 0.75)
    border.color: Theme.primary
    border.width: 2
    Text {
        id: toastText
        anchors.centerIn: parent
        text: toast.control ? toast.control.toast : ""
        color: Theme.white
        font.family: Theme.fontFamily
        font.bold: true
        font.pixelSize: toast.base * 1.4
    }
}
