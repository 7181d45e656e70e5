import QtQuick
import QtQuick.Controls
import Velkaran.Player
import Velkaran.Ui

// The retry block under a failed title: one button that takes the focus and asks for a retry.
Item {
    id: root
    property VodPlayer player: null
    signal retry()

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        anchors.centerIn: parent
        Button {
            id: retryButton
            objectName: "retryButton"
            text: "Tentar novamente"
            focus: true
            onClicked: root.retry()
            KeyActions.onActivated: root.retry()
        }
    }
    Component.onCompleted: retryButton.forceActiveFocus()
}
