import QtQuick
import Velkaran.Ui
import Velkaran.Features.Series

// The open series in place of the grid: top bar with back and follow, the header, season tabs and
// the episode rows of the selected season.
FocusScope {
    id: view
    required property SeriesPanel panel
    readonly property Item backButton: back
    readonly property real unit: height / 100

    Connections {
        target: view.panel
        function onFocusBackRequested() { Qt.callLater(() => back.forceActiveFocus()) }
    }

    Item {
        id: topBar
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        height: Math.max(44, view.unit * 7)
        TvCard {
            id: back
            objectName: "series_detail_back"
            width: parent.height
            height: parent.height
            borderRadius: height / 2
            onTap: view.panel.closeClicked()
            Rectangle { anchors.fill: parent; radius: height / 2; color: Theme.alpha(Theme.white, 0.08) }
            Icon { anchors.centerIn: parent; name: "arrow_back"; color: Theme.white; size: parent.height * 0.55 }
        }
        Text {
            anchors { left: back.right; leftMargin: 16; right: follow.left; rightMargin: 16; verticalCenter: parent.verticalCenter }
            text: view.panel.seriesName
            elide: Text.ElideRight
            color: Theme.white
            font.family: Theme.fontFamily
            font.pixelSize: parent.height * 0.45
            font.bold: true
        }
        TvCard {
            id: follow
            objectName: "series_follow"
            anchors.right: parent.right
            width: followRow.implicitWidth + 28
            height: parent.height
            borderRadius: height / 2
            onTap: view.panel.followClicked()
            Rectangle { anchors.fill: parent; radius: height / 2; color: Theme.alpha(Theme.white, 0.08) }
            Row {
                id: followRow
                anchors.centerIn: parent
                spacing: 6
                readonly property color tint: view.panel.followed ? Theme.primary : Theme.dimText
                Icon {
                    name: view.panel.followed ? "bookmark" : "bookmark_border"
                    color: followRow.tint
                    size: follow.height * 0.5
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: view.panel.followed ? "A seguir" : "Seguir"
                    color: followRow.tint
                    font.family: Theme.fontFamily
                    font.pixelSize: follow.height * 0.35
                    font.bold: true
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }

    Spinner {
        visible: view.panel.detailLoading
        anchors.centerIn: parent
        width: 48; height: 48
        color: Theme.primary
        thickness: 4
    }

    Item {
        id: header
        visible: !view.panel.detailLoading
        anchors { left: parent.left; right: parent.right; top: topBar.bottom; margins: 16 }
        height: 120
        Rectangle {
            id: coverBox
            width: 80; height: 120
            radius: 8
            color: Theme.surface
            clip: true
            Icon { anchors.centerIn: parent; visible: coverImage.status !== Image.Ready; name: "video_library"; color: Theme.dimText; size: 32 }
            Image {
                id: coverImage
                anchors.fill: parent
                source: view.panel.cover
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                visible: status === Image.Ready
            }
        }
        Column {
            anchors { left: coverBox.right; leftMargin: 16; right: parent.right; top: parent.top }
            spacing: 4
            Text {
                width: parent.width
                text: view.panel.seriesName
                elide: Text.ElideRight
                color: Theme.white
                font.family: Theme.fontFamily
                font.pixelSize: 22
                font.bold: true
            }
            Row {
                spacing: 14
                Text { visible: view.panel.genre !== ""; text: view.panel.genre; color: Theme.dimText; font.family: Theme.fontFamily; font.pixelSize: 14 }
                Text { visible: view.panel.releaseDate !== ""; text: view.panel.releaseDate; color: Theme.dimText; font.family: Theme.fontFamily; font.pixelSize: 14 }
                Row {
                    visible: view.panel.rating !== ""
                    spacing: 2
                    Icon { name: "star"; size: 16; color: Theme.amber }
                    Text { text: view.panel.rating; color: Theme.dimText; font.family: Theme.fontFamily; font.pixelSize: 14 }
                }
            }
            Text {
                width: parent.width
                visible: view.panel.plot !== ""
                text: view.panel.plot
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                color: Theme.softText
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }
    }

    SeasonTabs {
        id: tabs
        visible: !view.panel.detailLoading && view.panel.seasonTabs.length > 0
        anchors { left: parent.left; right: parent.right; top: header.bottom; margins: 16 }
        labels: view.panel.seasonTabs
        selected: view.panel.selectedSeason
        onChosen: (index) => view.panel.selectSeason(index)
        onDownPressed: rows.focusFirstRow()
    }

    ListView {
        id: rows
        visible: tabs.visible
        anchors { left: parent.left; right: parent.right; top: tabs.bottom; bottom: parent.bottom; margins: 16 }
        clip: true
        spacing: 8
        model: view.panel.episodes
        function focusFirstRow() {
            rows.currentIndex = 0
            rows.positionViewAtBeginning()
            if (rows.currentItem) rows.currentItem.forceActiveFocus()
        }
        // The current row follows the focused one, however it got the focus, so the list's own arrows
        // go on from there.
        delegate: EpisodeRow {
            width: rows.width
            height: Math.max(56, view.unit * 9)
            // Up from the first row goes to the selected season's tab.
            Keys.onUpPressed: (event) => {
                event.accepted = index === 0 && tabs.visible
                if (event.accepted) tabs.focusSelected()
            }
            onActivated: (index) => view.panel.playRow(index)
            onActiveFocusChanged: if (activeFocus) {
                rows.currentIndex = index
                rows.positionViewAtIndex(index, ListView.Contain)
            }
        }
    }
}
