import QtQuick
import Velkaran.Ui
import Velkaran.Features.Series

// The series section: category column (22 %) beside the search, sort and grid of series; an open
// series replaces all of it with its panel.
FocusScope {
    id: root
    objectName: "seriesScreen"
    required property SeriesScreen model
    readonly property SeriesBrowser browser: model.browser
    readonly property SeriesPanel panel: model.panel
    readonly property real unit: height / 100
    // Where the shell moves the focus when it enters the section.
    property Item entryFocusItem: root.panel.open ? panelView.backButton : (entries.count > 0 ? entries.itemAt(0) : null)

    Rectangle { anchors.fill: parent; color: Theme.background }

    Connections {
        target: root.browser
        function onSearchCleared() { searchBox.text = "" }
    }
    // Closing the panel gives the focus back to the tile that opened it.
    property int openedTile: -1
    Connections {
        target: root.panel
        function onSeriesChanged() {
            if (!root.panel.open && root.openedTile >= 0)
                Qt.callLater(() => {
                    grid.positionViewAtIndex(root.openedTile, GridView.Contain)
                    const cell = grid.itemAtIndex(root.openedTile)
                    if (cell) cell.forceActiveFocus()
                })
        }
    }

    // ---- skeleton while loading
    Grid {
        visible: root.browser.loading
        anchors { fill: parent; margins: 24 }
        columns: 3
        spacing: 16
        Repeater {
            model: 12
            delegate: Rectangle {
                width: (parent.width - 32) / 3
                height: width * 0.35
                radius: 10
                color: Theme.surface
            }
        }
    }

    // ---- browser
    Item {
        id: browserArea
        visible: !root.browser.loading && !root.panel.open
        anchors.fill: parent

        Rectangle {
            id: column
            width: parent.width * 0.22
            height: parent.height
            color: Theme.sidebar

            Item {
                id: columnHeader
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
                height: Math.max(44, root.unit * 7)
                Icon {
                    id: headerIcon
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    name: "video_library"
                    color: Theme.primary
                    size: parent.height * 0.55
                }
                Text {
                    anchors { left: headerIcon.right; leftMargin: 8; right: headerCount.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    text: root.browser.headerTitle
                    elide: Text.ElideRight
                    color: Theme.white
                    font.family: Theme.fontFamily
                    font.pixelSize: parent.height * 0.4
                    font.bold: true
                }
                Text {
                    id: headerCount
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    text: root.browser.shownCount
                    color: Theme.dimText
                    font.family: Theme.fontFamily
                    font.pixelSize: parent.height * 0.32
                }
            }

            Flickable {
                id: entryFlick
                anchors { left: parent.left; right: parent.right; top: columnHeader.bottom; bottom: parent.bottom; margins: 8 }
                contentHeight: entryColumn.height
                clip: true
                Column {
                    id: entryColumn
                    width: entryFlick.width
                    spacing: 6
                    Repeater {
                        id: entries
                        model: root.browser.categories
                        delegate: TvCard {
                            id: entry
                            required property int index
                            required property string name
                            required property int count
                            required property int badge
                            required property bool selected
                            objectName: index === 0 ? "series_first_category" : "series_category_" + index
                            width: entryColumn.width
                            height: Math.max(40, root.unit * 6.5)
                            borderRadius: 8
                            isSelected: selected
                            // Only while the section holds the focus: the bar keeps it when the section opens.
                            autofocus: index === 0 && root.browser.selectedEntry === 0 && root.activeFocus
                            onTap: root.browser.entryActivated(index)
                            onActiveFocusChanged: if (activeFocus) {
                                if (y < entryFlick.contentY) entryFlick.contentY = y
                                else if (y + height > entryFlick.contentY + entryFlick.height)
                                    entryFlick.contentY = y + height - entryFlick.height
                            }
                            Rectangle {
                                visible: entry.selected
                                width: 4; height: parent.height * 0.6
                                radius: 2
                                anchors.verticalCenter: parent.verticalCenter
                                color: Theme.primary
                            }
                            Text {
                                anchors { left: parent.left; leftMargin: 14; right: trailing.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                                text: entry.name
                                elide: Text.ElideRight
                                color: entry.selected ? Theme.primary : Theme.white
                                font.family: Theme.fontFamily
                                font.pixelSize: Math.max(12, entry.height * 0.34)
                                font.bold: entry.selected
                            }
                            Item {
                                id: trailing
                                anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
                                width: Math.max(countText.implicitWidth, badgeBox.width)
                                height: parent.height
                                Text {
                                    id: countText
                                    visible: entry.badge === 0
                                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                    text: entry.count
                                    color: Theme.dimText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Math.max(11, entry.height * 0.28)
                                }
                                Rectangle {
                                    id: badgeBox
                                    objectName: "followingBadge"
                                    visible: entry.badge > 0
                                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                    width: visible ? Math.max(height, badgeText.implicitWidth + 10) : 0
                                    height: entry.height * 0.5
                                    radius: height / 2
                                    color: Theme.primary
                                    Text {
                                        id: badgeText
                                        anchors.centerIn: parent
                                        text: entry.badge
                                        color: Theme.white
                                        font.family: Theme.fontFamily
                                        font.pixelSize: parent.height * 0.6
                                        font.bold: true
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        Item {
            id: main
            anchors { left: column.right; right: parent.right; top: parent.top; bottom: parent.bottom; margins: 16 }

            Item {
                id: toolbar
                width: parent.width
                height: Math.max(44, root.unit * 7)
                SearchBox {
                    id: searchBox
                    objectName: "seriesSearchBox"
                    width: parent.width * 0.55
                    height: parent.height
                    hint: root.browser.searchHint
                    onEdited: (text) => root.browser.searchEdited(text)
                    onCleared: root.browser.searchEdited("")
                }
                TvCard {
                    id: sortButton
                    objectName: "seriesSortButton"
                    anchors { left: searchBox.right; leftMargin: 12 }
                    width: sortRow.implicitWidth + 24
                    height: parent.height
                    borderRadius: 8
                    onTap: sortSheet.open()
                    Rectangle { anchors.fill: parent; radius: 8; color: Theme.alpha(Theme.white, 0.08) }
                    Row {
                        id: sortRow
                        anchors.centerIn: parent
                        spacing: 6
                        Icon { name: "sort"; size: sortButton.height * 0.5; color: Theme.white; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            text: root.browser.sortLabel
                            color: Theme.white
                            font.family: Theme.fontFamily
                            font.pixelSize: sortButton.height * 0.36
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
                Text {
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    text: root.browser.countText
                    color: Theme.dimText
                    font.family: Theme.fontFamily
                    font.pixelSize: parent.height * 0.34
                }
            }

            GridView {
                id: grid
                objectName: "tv_series_" + root.browser.gridGeneration
                anchors { left: parent.left; right: parent.right; top: toolbar.bottom; topMargin: 16; bottom: parent.bottom }
                readonly property int columns: Math.max(3, Math.min(8, Math.floor(root.width * 0.78 / (root.height * 0.18))))
                cellWidth: width / columns
                cellHeight: cellWidth / 0.58
                clip: true
                model: root.browser.grid
                // As in the movies grid: the current cell's focus reaches its tile, and a tile that
                // takes the focus otherwise becomes the current cell.
                delegate: FocusScope {
                    id: cell
                    required property int index
                    required property string name
                    required property string cover
                    required property bool isNew
                    required property bool followed
                    width: grid.cellWidth
                    height: grid.cellHeight
                    onActiveFocusChanged: if (activeFocus) {
                        grid.currentIndex = cell.index
                        grid.positionViewAtIndex(cell.index, GridView.Contain)
                    }
                    // The first column leads to the chosen category, the last column is an edge
                    // (the grid's own Left and Right would run on into the next row).
                    Keys.onLeftPressed: (event) => {
                        const entry = cell.index % grid.columns === 0 ? entries.itemAt(root.browser.selectedEntry) : null
                        event.accepted = entry !== null
                        if (entry) entry.forceActiveFocus()
                    }
                    Keys.onRightPressed: (event) => { event.accepted = cell.index % grid.columns === grid.columns - 1 }
                    SeriesTile {
                        focus: true
                        anchors { fill: parent; margins: 10 }
                        index: cell.index
                        name: cell.name
                        cover: cell.cover
                        isNew: cell.isNew
                        followed: cell.followed
                        onActivated: (i) => { root.openedTile = i; root.browser.tileActivated(i) }
                        onFollowToggled: (i) => root.browser.followClicked(i)
                    }
                }
                Connections {
                    target: root.browser
                    // The rows change in place: the first one becomes current, as a new list would have it.
                    function onFilterChanged() { grid.currentIndex = 0; grid.positionViewAtBeginning() }
                }
            }

            Column {
                visible: root.browser.shownCount === 0
                anchors.centerIn: grid
                spacing: 12
                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: root.browser.emptyIcon
                    size: 64
                    color: Theme.dimText
                }
                Text {
                    objectName: "seriesEmptyText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.browser.emptyText
                    color: Theme.dimText
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                }
            }
        }
    }

    SeriesPanelView {
        id: panelView
        anchors.fill: parent
        visible: root.panel.open
        panel: root.panel
    }

    SortSheet {
        id: sortSheet
        parent: root
        current: root.browser.sortKey
        onChosen: (key) => root.browser.sortChosen(key)
        onClosed: sortButton.forceActiveFocus()
    }
}
