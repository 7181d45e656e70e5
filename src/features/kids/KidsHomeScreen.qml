import QtQuick
import Velkaran.Ui
import Velkaran.Features.Kids

// The kids home: a greeting and up to four rows of colourful tiles, in one vertical scroll.
FocusScope {
    id: root
    objectName: "kidsHomeScreen"
    required property KidsHomeScreen model
    // The shell lets the model go a moment before this view.
    readonly property bool loading: model ? model.loading : true
    // 14 % of the width a tile, less the scroll's side margins.
    readonly property real margin: width * 0.03
    readonly property real tileWidth: (width - 2 * margin) * 0.14
    property Item entryFocusItem: rows.count > 0 ? rows.itemAt(0) : null

    Rectangle { anchors.fill: parent; color: Theme.background }

    Spinner {
        objectName: "kidsSpinner"
        anchors.centerIn: parent
        width: 48
        height: 48
        thickness: 4
        color: Theme.primary
        visible: root.loading
    }

    Flickable {
        id: scroller
        objectName: "kidsScroll"
        anchors.fill: parent
        anchors.leftMargin: root.margin
        anchors.rightMargin: root.margin
        visible: !root.loading
        contentHeight: column.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Behavior on contentY { NumberAnimation { duration: Theme.animationMs; easing.type: Easing.OutCubic } }

        // Brings a row with a focused tile wholly into view (the first row with the greeting above it).
        function reveal(rowItem, first) {
            const top = first ? 0 : rowItem.y - column.spacing
            const bottom = rowItem.y + rowItem.height + column.spacing
            if (top < contentY)
                contentY = Math.max(0, top)
            else if (bottom > contentY + height)
                contentY = Math.max(0, Math.min(contentHeight - height, bottom - height))
        }

        Column {
            id: column
            width: scroller.width
            spacing: 28
            topPadding: 24

            Row {
                objectName: "kidsGreeting"
                spacing: 14
                Icon {
                    name: "waving_hand"
                    color: Theme.amber
                    size: root.tileWidth * 0.32
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    objectName: "kidsGreetingText"
                    text: root.model ? root.model.greeting : ""
                    color: Theme.white
                    font.family: Theme.fontFamily
                    font.pixelSize: root.tileWidth * 0.2
                    font.bold: true
                    anchors.verticalCenter: parent.verticalCenter
                }
            }

            Repeater {
                id: rows
                model: root.model ? root.model.rows : []
                delegate: KidsRowView {
                    id: rowView
                    required property KidsRow modelData
                    required property int index
                    entry: modelData
                    width: column.width
                    tileWidth: root.tileWidth
                    onActivated: (kind, tileIndex) => { if (root.model) root.model.activate(kind, tileIndex) }
                    onTileFocused: scroller.reveal(rowView, index === 0)
                    onLeaveRequested: (step, answer) => {
                        const next = rows.itemAt(index + step)
                        if (next) {
                            next.enter()
                            answer.taken = true
                        }
                    }
                }
            }

            Item { width: 1; height: 40 - column.spacing }
        }
    }
}
