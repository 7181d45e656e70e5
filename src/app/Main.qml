import QtQuick
import QtQuick.Window

Window {
    id: root
    required property var app

    visible: true
    width: 1280
    height: 720
    title: app.title
    color: app.theme.background

    Behavior on color { ColorAnimation { duration: root.app.theme.animationMs } }

    Item {
        id: content
        objectName: "rootContent"
        anchors.fill: parent
        focus: true
        Keys.onPressed: (event) => { event.accepted = root.app.handleGlobalKey(event.key, event.modifiers) }
    }
}
