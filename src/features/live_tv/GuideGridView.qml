import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui
import Velkaran.Features.LiveTv

// "Guia TV": the focused programme's panel on top, the time ruler, then one row per channel with its
// programmes laid on time. One item takes the keys; the model moves the focus and the view follows.
FocusScope {
    id: view
    objectName: "guideView"
    required property GuideGrid grid
    // The control that had the focus when the grid opened gets it back when it closes.
    property Item opener: null

    readonly property real panelHeight: Math.max(120, height * 0.24)
    readonly property real rulerHeight: Math.max(34, height * 0.055)
    readonly property real channelWidth: Math.max(160, width * 0.17)
    readonly property real rowHeight: Math.max(44, height * 0.085)
    readonly property real timeWidth: width - channelWidth
    readonly property real spanSecs: 3 * 3600
    readonly property real pixelsPerSec: timeWidth / spanSecs
    readonly property int rowsInView: Math.max(1, Math.floor(rows.height / rowHeight))
    readonly property real nowX: (grid.nowOffset - grid.viewOffset) * pixelsPerSec

    visible: grid.open
    onRowsInViewChanged: grid.setViewport(rowsInView, spanSecs)
    Component.onCompleted: grid.setViewport(rowsInView, spanSecs)

    Connections {
        target: view.grid
        function onOpenChanged() {
            if (view.grid.open) {
                view.opener = view.Window.activeFocusItem
                keys.forceActiveFocus()
            } else {
                const opener = view.opener
                view.opener = null
                if (opener && opener.visible && opener.enabled)
                    opener.forceActiveFocus()
            }
        }
    }

    Rectangle { anchors.fill: parent; color: Theme.background }
    // Nothing under the grid takes a click.
    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }

    // ---- the focused programme
    Item {
        id: panel
        objectName: "guidePanel"
        width: parent.width
        height: view.panelHeight
        Rectangle { anchors.fill: parent; color: Theme.sidebar }
        Column {
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
            spacing: 6
            Row {
                spacing: 10
                Icon { name: "event_note"; size: view.panelHeight * 0.16; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: "Guia TV"
                    color: Theme.white
                    font.family: Theme.fontFamily
                    font.bold: true
                    font.pixelSize: view.panelHeight * 0.12
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    objectName: "guideFocusChannel"
                    text: view.grid.focusChannel
                    color: Theme.dimText
                    font.family: Theme.fontFamily
                    font.pixelSize: view.panelHeight * 0.1
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Text {
                objectName: "guideFocusTime"
                text: view.grid.focusTime
                color: view.grid.focusKind === GuideGrid.Live ? Theme.primary : Theme.softText
                font.family: Theme.fontFamily
                font.bold: view.grid.focusKind === GuideGrid.Live
                font.pixelSize: view.panelHeight * 0.1
            }
            Text {
                objectName: "guideFocusTitle"
                width: parent.width
                text: view.grid.focusTitle
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.white
                font.family: Theme.fontFamily
                font.bold: true
                font.pixelSize: view.panelHeight * 0.15
            }
            Text {
                objectName: "guideFocusDescription"
                width: parent.width
                text: view.grid.focusDescription
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                color: Theme.dimText
                font.family: Theme.fontFamily
                font.pixelSize: view.panelHeight * 0.095
            }
        }
    }

    // ---- the time ruler
    Item {
        id: ruler
        objectName: "guideRuler"
        y: view.panelHeight
        x: view.channelWidth
        width: view.timeWidth
        height: view.rulerHeight
        clip: true
        Repeater {
            model: view.grid.ruler
            delegate: Item {
                required property var modelData
                x: (modelData.offset - view.grid.viewOffset) * view.pixelsPerSec
                width: 1800 * view.pixelsPerSec
                height: ruler.height
                Rectangle { width: 1; height: parent.height; color: Theme.sidebarDivider }
                Column {
                    x: 6
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        visible: modelData.day !== ""
                        text: modelData.day
                        color: Theme.primary
                        font.family: Theme.fontFamily
                        font.bold: true
                        font.pixelSize: ruler.height * 0.3
                    }
                    Text {
                        text: modelData.label
                        color: Theme.softText
                        font.family: Theme.fontFamily
                        font.pixelSize: ruler.height * 0.36
                    }
                }
            }
        }
    }

    // ---- the rows
    ListView {
        id: rows
        objectName: "guideRows"
        anchors { left: parent.left; right: parent.right; top: ruler.bottom; bottom: parent.bottom }
        clip: true
        interactive: false
        // A buffer of rows would be made in the same pass as the key that scrolls: no gain, more work.
        cacheBuffer: 0
        reuseItems: true
        model: view.grid.rows
        delegate: GuideRow {
            width: rows.width
            height: view.rowHeight
            channelWidth: view.channelWidth
            viewOffset: view.grid.viewOffset
            pixelsPerSec: view.pixelsPerSec
            onClicked: (row, offset) => view.grid.clickedAt(row, offset)
        }
        function follow() { positionViewAtIndex(view.grid.firstRow, ListView.Beginning) }
        Connections {
            target: view.grid
            function onFirstRowChanged() { rows.follow() }
        }
        onCountChanged: follow()
    }

    // The focused cell's ring: one item over the rows, moved with the focus.
    Item {
        objectName: "guideFocusedCell"
        visible: view.grid.open && keys.activeFocus
        x: view.channelWidth
        y: rows.y
        width: view.timeWidth
        height: rows.height
        clip: true
        Rectangle {
            x: (view.grid.focusOffset - view.grid.viewOffset) * view.pixelsPerSec - 1
            y: (view.grid.focusedRow - view.grid.firstRow) * view.rowHeight + 1
            width: Math.max(6, view.grid.focusLength * view.pixelsPerSec + 2)
            height: view.rowHeight - 2
            radius: 9
            color: "transparent"
            border.width: 3
            border.color: Theme.primary
            Rectangle {
                anchors.fill: parent
                anchors.margins: 3
                radius: 6
                color: "transparent"
                border.width: 2
                border.color: Theme.white
            }
        }
    }

    // The one item that takes the keys; the focused cell shows the ring while it has the focus.
    Item {
        id: keys
        objectName: "guideGrid"
        anchors.fill: rows
        Keys.onPressed: (event) => { event.accepted = view.grid.key(event.key, event.modifiers) }
    }

    // ---- now
    Rectangle {
        objectName: "guideNowLine"
        visible: view.nowX >= 0 && view.nowX <= view.timeWidth
        x: view.channelWidth + view.nowX - 1
        y: view.panelHeight
        width: 2
        height: view.height - view.panelHeight
        color: Theme.errorRed
        Rectangle {
            width: 10; height: 10; radius: 5
            x: -4; y: 0
            color: Theme.errorRed
        }
    }

    // ---- a later programme's details
    ModalDialog {
        id: details
        objectName: "guideDetails"
        anchors.centerIn: parent
        width: Math.min(view.width * 0.6, 720)
        visible: view.grid.detailsOpen
        closePolicy: Basic.Popup.CloseOnEscape
        initialFocus: closeButton
        onClosed: view.grid.closeDetails()
        background: Rectangle { radius: 16; color: Theme.surface; border.color: Theme.dialogBorder; border.width: 1 }
        contentItem: Column {
            spacing: 12
            padding: 12
            Text {
                objectName: "guideDetailsTime"
                text: view.grid.focusChannel + " · " + view.grid.focusTime
                color: Theme.softText
                font.family: Theme.fontFamily
                font.pixelSize: 16
            }
            Text {
                objectName: "guideDetailsTitle"
                width: details.width - 48
                text: view.grid.focusTitle
                wrapMode: Text.Wrap
                color: Theme.white
                font.family: Theme.fontFamily
                font.bold: true
                font.pixelSize: 24
            }
            Text {
                width: details.width - 48
                text: view.grid.focusDescription
                wrapMode: Text.Wrap
                color: Theme.dimText
                font.family: Theme.fontFamily
                font.pixelSize: 16
            }
            RaisedButton {
                id: closeButton
                objectName: "guideDetailsClose"
                text: "Fechar"
                width: 160
                onClicked: view.grid.closeDetails()
            }
        }
    }
}
