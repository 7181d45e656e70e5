import QtQuick
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui
import Velkaran.Player

// The audio and subtitle side panel: two lists side by side on the right of the picture. The
// highlighted row of the active list holds the focus; every key goes to the model while it is open.
ModalDialog {
    id: panel
    property TrackPanel model: null
    readonly property real base: parent ? Math.max(12, parent.height * 0.022) : 16

    objectName: "tracksPanel"
    x: parent ? parent.width - width : 0
    y: 0
    width: parent ? Math.max(480, parent.width * 0.5) : 640
    height: parent ? parent.height : 480
    visible: model !== null && model.open
    closePolicy: Basic.Popup.CloseOnPressOutside
    onClosed: if (model && model.open) model.close()
    onOpened: Qt.callLater(focusHighlight)
    padding: base * 1.6
    background: Rectangle { color: Theme.alpha(Theme.surface, 0.96); border.color: Theme.dialogBorder; border.width: 1 }

    function focusHighlight() {
        if (!model || !model.open)
            return
        const list = model.column === 0 ? audioList : subtitleList
        const item = list.itemAt(model.column === 0 ? model.audioIndex : model.subtitleIndex)
        if (item)
            item.forceActiveFocus()
    }
    Connections {
        target: panel.model
        function onHighlightChanged() { Qt.callLater(panel.focusHighlight) }
        function onRowsChanged() { Qt.callLater(panel.focusHighlight) }
    }

    component TrackRow: Rectangle {
        id: trackRow
        required property int index
        required property var modelData
        property int column: 0
        objectName: (column === 0 ? "audioRow_" : "subtitleRow_") + index
        width: parent ? parent.width : 0
        height: panel.base * 2.6
        radius: 10
        color: modelData.current ? Theme.alpha(Theme.primary, 0.22) : Theme.alpha(Theme.white, 0.06)
        border.width: activeFocus ? 3 : 0
        border.color: Theme.primary
        Keys.onPressed: (event) => { event.accepted = panel.model.key(event.key, event.modifiers) }
        Text {
            anchors { left: parent.left; leftMargin: panel.base; right: check.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
            text: trackRow.modelData.label
            elide: Text.ElideRight
            color: trackRow.modelData.current ? Theme.primary : Theme.white
            font.family: Theme.fontFamily
            font.pixelSize: panel.base
            font.bold: trackRow.modelData.current
        }
        Icon {
            id: check
            visible: trackRow.modelData.current
            anchors { right: parent.right; rightMargin: panel.base; verticalCenter: parent.verticalCenter }
            name: "check"
            size: panel.base * 1.3
            color: Theme.primary
        }
        MouseArea { anchors.fill: parent; onClicked: panel.model.choose(trackRow.column, trackRow.index) }
    }

    contentItem: Column {
        spacing: panel.base
        Text {
            text: panel.model ? panel.model.title : ""
            font.family: Theme.fontFamily
            font.pixelSize: panel.base * 1.4
            font.bold: true
            color: Theme.white
        }
        Row {
            width: parent.width
            spacing: panel.base * 1.5
            Column {
                width: (parent.width - parent.spacing) / 2
                spacing: panel.base * 0.5
                Text { text: "Áudio"; color: Theme.softText; font.family: Theme.fontFamily; font.pixelSize: panel.base * 0.9 }
                Repeater {
                    id: audioList
                    model: panel.model ? panel.model.audioRows : []
                    delegate: TrackRow { column: 0 }
                }
            }
            Column {
                width: (parent.width - parent.spacing) / 2
                spacing: panel.base * 0.5
                Text { text: "Legendas"; color: Theme.softText; font.family: Theme.fontFamily; font.pixelSize: panel.base * 0.9 }
                Repeater {
                    id: subtitleList
                    model: panel.model ? panel.model.subtitleRows : []
                    delegate: TrackRow { column: 1 }
                }
            }
        }
    }
}
