import QtQuick
import Velkaran.Ui
import Velkaran.Features.Discover

// The start section: banner, greeting and the rows the model says are present. Pulling the page down
// past its top (or F5 on a tile) reloads.
FocusScope {
    id: root
    required property HomeTab model
    readonly property bool wide: width > 800
    readonly property real tileWidth: wide ? width * 0.13 : width * 0.32
    readonly property real rowHeight: wide ? height * 0.43 : width * 0.52
    readonly property real margin: width * 0.015
    readonly property real baseSize: Math.max(11, width * 0.013)
    readonly property real pullToRefresh: 90

    function rowItem(n) {
        return n === HomeTab.ContinueWatching ? historyRow : n === HomeTab.Following ? followingRow
             : n === HomeTab.NewMovies ? moviesRow : seriesRow
    }
    function hasRow(n) { return !!root.model && root.model.rows.indexOf(n) >= 0 }
    // Keeps the row that took the focus on the page.
    function reveal(item) {
        // The first row shows the greeting and the banner above it too.
        if (root.model && root.model.rows.length > 0 && item.rowNumber === root.model.rows[0]) {
            page.contentY = 0
            return
        }
        const top = item.y + column.y
        if (top < page.contentY || top + item.height > page.contentY + page.height)
            page.contentY = Math.max(0, Math.min(top - root.margin, page.contentHeight - page.height))
    }

    Connections {
        target: root.model
        function onFocusRowRequested(row) {
            root.rowItem(row).focusFirst()
        }
    }

    Rectangle { anchors.fill: parent; color: Theme.background }

    Flickable {
        id: page
        objectName: "homePage"
        anchors.fill: parent
        contentHeight: column.height + root.margin * 4
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        onDragEnded: if (contentY < -root.pullToRefresh) root.model.refresh()

        Column {
            id: column
            x: root.margin
            y: root.margin
            width: root.width - root.margin * 2
            spacing: root.baseSize

            // The model goes before this view when the section changes: every binding tolerates its absence.
            Rectangle {
                objectName: "subscriptionBanner"
                visible: !!root.model && root.model.banner !== HomeTab.NoBanner
                width: parent.width
                height: visible ? bannerColumn.implicitHeight + root.baseSize * 1.4 : 0
                radius: 10
                color: root.model?.banner === HomeTab.ExpiredBanner ? Theme.alpha(Theme.errorRed, 0.2) : Theme.alpha(Theme.amber, 0.2)
                border.width: 1
                border.color: root.model?.banner === HomeTab.ExpiredBanner ? Theme.errorRed : Theme.amber
                Icon {
                    id: bannerIcon
                    x: root.baseSize
                    anchors.verticalCenter: parent.verticalCenter
                    name: root.model?.banner === HomeTab.ExpiredBanner ? "error" : "warning"
                    color: parent.border.color
                    size: root.baseSize * 2
                }
                Column {
                    id: bannerColumn
                    anchors { left: bannerIcon.right; leftMargin: root.baseSize; verticalCenter: parent.verticalCenter }
                    Text { text: root.model?.bannerTitle ?? ""; color: Theme.white; font.bold: true; font.family: Theme.fontFamily; font.pixelSize: root.baseSize * 1.1 }
                    Text { text: root.model?.bannerText ?? ""; color: Theme.softText; font.family: Theme.fontFamily; font.pixelSize: root.baseSize }
                }
            }

            Column {
                spacing: root.baseSize * 0.3
                Text {
                    objectName: "greeting"
                    text: root.model?.greeting ?? ""
                    color: Theme.white
                    font.family: Theme.fontFamily
                    font.pixelSize: root.baseSize * 2.4
                    font.bold: true
                }
                Text {
                    text: "O que queres ver hoje?"
                    color: Theme.dimText
                    font.family: Theme.fontFamily
                    font.pixelSize: root.baseSize * 1.1
                }
            }

            PosterRow {
                id: historyRow
                tab: root.model
                rowNumber: HomeTab.ContinueWatching
                visible: root.hasRow(rowNumber)
                width: parent.width
                rowHeight: visible ? root.rowHeight : 0
                title: "Continuar a Ver"
                icon: "play_circle"
                actionText: "Limpar"
                onActionClicked: root.model.clearHistory()
                tiles: root.model?.historyTiles ?? []
                tileWidth: root.tileWidth
                baseSize: root.baseSize
                onActiveFocusChanged: if (activeFocus) root.reveal(this)
            }
            PosterRow {
                id: followingRow
                tab: root.model
                rowNumber: HomeTab.Following
                visible: root.hasRow(rowNumber)
                width: parent.width
                rowHeight: visible ? root.rowHeight : 0
                title: "A Seguir"
                icon: "bookmark"
                newMark: true
                tiles: root.model?.newEpisodeTiles ?? []
                tileWidth: root.tileWidth
                baseSize: root.baseSize
                onActiveFocusChanged: if (activeFocus) root.reveal(this)
            }
            PosterRow {
                id: moviesRow
                tab: root.model
                rowNumber: HomeTab.NewMovies
                visible: !!root.model && (root.model.loading || root.hasRow(rowNumber))
                skeleton: !!root.model && root.model.loading
                width: parent.width
                rowHeight: visible ? root.rowHeight : 0
                title: "Novos Filmes"
                icon: "movie"
                newMark: !!root.model && !root.model.loading && root.model.moviesHaveNew
                tiles: root.model?.movieTiles ?? []
                tileWidth: root.tileWidth
                baseSize: root.baseSize
                onActiveFocusChanged: if (activeFocus) root.reveal(this)
            }
            PosterRow {
                id: seriesRow
                tab: root.model
                rowNumber: HomeTab.UpdatedSeries
                visible: !!root.model && (root.model.loading || root.hasRow(rowNumber))
                skeleton: !!root.model && root.model.loading
                width: parent.width
                rowHeight: visible ? root.rowHeight : 0
                title: "Séries Actualizadas"
                icon: "tv"
                newMark: !!root.model && !root.model.loading && root.model.seriesHaveNew
                tiles: root.model?.seriesTiles ?? []
                tileWidth: root.tileWidth
                baseSize: root.baseSize
                onActiveFocusChanged: if (activeFocus) root.reveal(this)
            }
        }
    }
}
