import QtQuick
import QtQuick.Window
import Velkaran.Ui
import Velkaran.Features.Home
import Velkaran.Features.LiveTv

Window {
    id: root
    required property var app
    required property ScreenNavigator navigator
    required property var pinDialogs
    required property var appWindow
    required property var audio

    visible: true
    width: 1280
    height: 720
    title: app.title
    color: Theme.background

    Behavior on color { ColorAnimation { duration: Theme.animationMs } }

    Item {
        id: content
        objectName: "rootContent"
        anchors.fill: parent
        focus: true
        // Global bindings fire only for keys nothing on screen consumed.
        Keys.onPressed: (event) => { event.accepted = root.app.handleGlobalKey(event.key, event.modifiers) }

        DirectionalFocusNavigator { fallbackScope: stack.currentItem }

        // Every screen lives inside the mini-player frame, which scales it into the mini window.
        MiniPlayerFrame {
            anchors.fill: parent
            mini: root.appWindow.miniMode
            appWindow: root.appWindow
            audio: root.audio
            onCloseRequested: root.app.back()

            NavigatorView {
                id: stack
                objectName: "navigatorView"
                anchors.fill: parent
                navigator: root.navigator
                focus: true
            }
        }
    }

    // The PIN entry any screen asks for through the dialog host.
    PinDialog {
        dialog: root.pinDialogs.current
    }
}
