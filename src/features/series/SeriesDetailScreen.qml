import QtQuick
import Velkaran.Ui
import Velkaran.Features.Series

// A series' seasons and episodes on their own screen.
FocusScope {
    id: root
    objectName: "seriesDetailScreen"
    property bool navigationScope: true
    required property SeriesDetailWrapper model
    readonly property real unit: height / 100

    Rectangle { anchors.fill: parent; color: Theme.background }

    // A given episode starts once the loaded screen has been drawn.
    Connections {
        target: root.Window.window
        enabled: root.model.startPending
        function onFrameSwapped() { root.model.frameDrawn() }
    }

    Spinner {
        visible: root.model.loading
        anchors.centerIn: parent
        width: 48; height: 48
        color: Theme.primary
        thickness: 4
    }

    Item {
        id: topBar
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        height: Math.max(44, root.unit * 7)
        TvCard {
            id: back
            objectName: "series_wrapper_back"
            width: parent.height
            height: parent.height
            borderRadius: height / 2
            autofocus: true
            onTap: root.model.closeScreen()
            Rectangle { anchors.fill: parent; radius: height / 2; color: Theme.alpha(Theme.white, 0.08) }
            Icon { anchors.centerIn: parent; name: "arrow_back"; color: Theme.white; size: parent.height * 0.55 }
        }
        Text {
            anchors { left: back.right; leftMargin: 16; right: parent.right; verticalCenter: parent.verticalCenter }
            text: root.model.seriesName
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.white
            font.family: Theme.fontFamily
            font.pixelSize: parent.height * 0.45
            font.bold: true
        }
    }

    Item {
        id: header
        visible: !root.model.loading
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
                source: root.model.cover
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
                text: root.model.seriesName
                elide: Text.ElideRight
                color: Theme.white
                font.family: Theme.fontFamily
                font.pixelSize: 22
                font.bold: true
            }
            Text {
                visible: root.model.genre !== ""
                text: root.model.genre
                color: Theme.dimText
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
            Text {
                width: parent.width
                visible: root.model.plot !== ""
                text: root.model.plot
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                color: Theme.softText
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }
    }

    Text {
        objectName: "noEpisodesText"
        visible: !root.model.loading && !root.model.hasEpisodes
        anchors.centerIn: parent
        text: "Sem episódios disponíveis"
        color: Theme.dimText
        font.family: Theme.fontFamily
        font.pixelSize: 18
    }

    SeasonTabs {
        id: tabs
        visible: !root.model.loading && root.model.hasEpisodes
        anchors { left: parent.left; right: parent.right; top: header.bottom; margins: 16 }
        labels: root.model.seasonTabs
        selected: root.model.selectedSeason
        onChosen: (index) => root.model.selectSeason(index)
        onDownPressed: rows.focusFirstRow()
    }

    ListView {
        id: rows
        visible: tabs.visible
        anchors { left: parent.left; right: parent.right; top: tabs.bottom; bottom: parent.bottom; margins: 16 }
        clip: true
        spacing: 8
        model: root.model.episodes
        function focusFirstRow() {
            rows.currentIndex = 0
            rows.positionViewAtBeginning()
            if (rows.currentItem) rows.currentItem.forceActiveFocus()
        }
        delegate: EpisodeRow {
            width: rows.width
            height: Math.max(56, root.unit * 9)
            // The first row takes the focus once, when the episodes first show; a row built again
            // while scrolling takes nothing.
            autofocus: index === 0 && root.model.firstRowFocusPending
            // Up from the first row goes to the selected season's tab.
            Keys.onUpPressed: (event) => {
                event.accepted = index === 0 && tabs.visible
                if (event.accepted) tabs.focusSelected()
            }
            onActivated: (index) => root.model.playRow(index)
            onActiveFocusChanged: if (activeFocus) {
                root.model.rowFocused()
                rows.currentIndex = index
                rows.positionViewAtIndex(index, ListView.Contain)
            }
        }
    }
}
