import QtQuick
import Velkaran.Ui
import Velkaran.Features.Discover

// One row of the home tab: an icon and a title (with an optional "NOVO" mark and a trailing action),
// then the tiles side by side, or six empty tiles while loading.
FocusScope {
    id: row
    required property HomeTab tab
    required property int rowNumber
    property string title
    property string icon
    property bool newMark: false
    property bool skeleton: false
    property string actionText
    property PosterListModel tiles: null
    property real tileWidth: 160
    property real rowHeight: 300
    property real baseSize: 16
    signal actionClicked()

    readonly property Item firstTile: list.count > 0 ? list.itemAtIndex(0) : null
    function focusFirst() {
        list.currentIndex = 0
        list.positionViewAtBeginning()
        if (list.itemAtIndex(0))
            list.itemAtIndex(0).forceActiveFocus()
    }

    height: rowHeight

    Row {
        id: header
        height: baseSize * 2.4
        spacing: baseSize * 0.5
        Icon { name: row.icon; size: row.baseSize * 1.4; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
        Text {
            text: row.title
            color: Theme.white
            font.family: Theme.fontFamily
            font.pixelSize: row.baseSize * 1.3
            font.bold: true
            anchors.verticalCenter: parent.verticalCenter
        }
        Rectangle {
            visible: row.newMark
            anchors.verticalCenter: parent.verticalCenter
            width: newText.implicitWidth + 12
            height: newText.implicitHeight + 4
            radius: 4
            color: Theme.primary
            Text { id: newText; anchors.centerIn: parent; text: "NOVO"; color: Theme.white; font.bold: true; font.pixelSize: row.baseSize * 0.7; font.family: Theme.fontFamily }
        }
    }
    TvCard {
        id: action
        objectName: "home_row_action_" + row.rowNumber
        visible: row.actionText !== ""
        anchors { right: parent.right; verticalCenter: header.verticalCenter }
        width: actionLabel.implicitWidth + row.baseSize * 1.2
        height: header.height * 0.8
        borderRadius: 6
        onTap: row.actionClicked()
        Text {
            id: actionLabel
            anchors.centerIn: parent
            text: row.actionText
            color: Theme.primary
            font.family: Theme.fontFamily
            font.pixelSize: row.baseSize
        }
    }

    ListView {
        id: list
        anchors { top: header.bottom; left: parent.left; right: parent.right }
        height: row.rowHeight - header.height - row.baseSize * 0.5
        orientation: ListView.Horizontal
        spacing: row.baseSize
        focus: true
        clip: false
        cacheBuffer: 0
        model: row.skeleton ? 6 : row.tiles
        delegate: row.skeleton ? skeletonTile : posterTile
    }

    Component {
        id: skeletonTile
        Rectangle {
            width: row.tileWidth
            height: list.height - row.baseSize * 2.6
            radius: 10
            color: Theme.alpha(Theme.white, 0.06)
        }
    }
    Component {
        id: posterTile
        PosterCard {
            required property int index
            required property var model
            objectName: index === 0 ? "home_row_" + row.rowNumber : "home_tile_" + row.rowNumber + "_" + index
            width: row.tileWidth
            height: list.height
            focus: ListView.isCurrentItem
            title: model.title
            posterUrl: model.image
            badgeText: model.badge
            progress: model.progress
            placeholderIcon: model.placeholderIcon
            titleSize: row.baseSize * 0.85
            onTap: row.tab.activate(row.rowNumber, index)
            onKeyEvent: (event) => { if (row.tab.tileKey(row.rowNumber, event.key, event.modifiers, event.isRelease)) event.accepted = true }
            onActiveFocusChanged: if (activeFocus) ListView.view.currentIndex = index
        }
    }
}
