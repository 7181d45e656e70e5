import QtQuick
import QtQuick.Window
import Velkaran.Ui
import Velkaran.Features.LiveTv
import Velkaran.App

Window {
    id: root
    required property VelkaranApp app
    required property ScreenNavigator navigator
    required property PinDialogHost pinDialogs
    required property MiniPlayerFrameModel miniFrame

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
            model: root.miniFrame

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
