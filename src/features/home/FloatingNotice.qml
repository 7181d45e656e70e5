import QtQuick
import Velkaran.Ui

// A short notice floating over the bottom of the screen while its text is set.
Rectangle {
    id: notice
    property string text
    objectName: "floatingNotice"
    visible: opacity > 0
    opacity: text.length > 0 ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 200 } }
    anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: parent.height * 0.06 }
    width: label.implicitWidth + 48
    height: label.implicitHeight + 28
    radius: 12
    color: Theme.noticeFill
    z: 50
    Text {
        id: label
        anchors.centerIn: parent
        text: notice.text
        font.family: Theme.fontFamily
        font.pixelSize: 18
        color: Theme.white
    }
}
