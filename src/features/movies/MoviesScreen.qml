import QtQuick
import Velkaran.Ui
import Velkaran.Features.Movies

// The movies section: the category column (22 %) and, beside it, the search, the sort and the
// poster grid (78 %). Sizes follow the height (base text 2.2 % of it).
FocusScope {
    id: root
    objectName: "moviesScreen"
    required property MoviesScreen model
    readonly property MoviesBrowser browser: model.browser
    readonly property real base: Math.max(11, height * 0.022)
    readonly property int columns: browser.columns(width, height)
    // Where Arrow Down from the "Filmes" button lands.
    property Item entryFocusItem: allTile

    Connections {
        target: root.browser
        function onQueryCleared() { searchBox.text = "" }
        function onFilterChanged() { grid.currentIndex = 0; grid.positionViewAtBeginning() }
    }

    Rectangle { anchors.fill: parent; color: Theme.background }

    // ---- skeleton while loading
    Grid {
        objectName: "skeleton"
        visible: root.browser.loading
        anchors { fill: parent; margins: 12 }
        columns: 3
        rowSpacing: 8
        columnSpacing: 12
        Repeater {
            model: 12
            Rectangle {
                width: (root.width - 24 - 24) / 3
                height: width / 0.58
                radius: 8
                color: Theme.surface
            }
        }
    }

    // ---- category column
    Rectangle {
        id: side
        visible: !root.browser.loading
        width: root.width * 0.22
        height: root.height
        color: Theme.sidebar

        Item {
            id: header
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
            height: root.base * 3
            Icon {
                id: headerIcon
                name: "movie"
                color: Theme.primary
                size: root.base * 1.6
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "moviesHeaderTitle"
                anchors { left: headerIcon.right; leftMargin: 8; right: headerCount.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                text: root.browser.headerTitle
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.white
                font.family: Theme.fontFamily
                font.bold: true
                font.pixelSize: root.base * 1.1
            }
            Text {
                id: headerCount
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                text: root.browser.shownCount
                color: Theme.dimText
                font.family: Theme.fontFamily
                font.pixelSize: root.base * 0.9
            }
        }

        MovieCategoryTile {
            id: allTile
            objectName: "movies_first_category"
            anchors { left: parent.left; right: parent.right; top: header.bottom; margins: 8 }
            height: root.base * 2.4
            name: "Todos"
            count: root.browser.totalCount
            selected: !root.browser.categorySelected
            textSize: root.base
            focus: !root.browser.categorySelected
            onTap: root.browser.allActivated()
        }

        ListView {
            id: categoryList
            objectName: "movieCategoryList"
            anchors { left: parent.left; right: parent.right; top: allTile.bottom; bottom: parent.bottom; margins: 8 }
            clip: true
            spacing: 4
            keyNavigationEnabled: true
            model: root.browser.categories
            delegate: MovieCategoryTile {
                required property int index
                required property var model
                objectName: "movie_category_" + model.categoryId
                name: model.name
                count: model.count
                selected: model.selected
                width: categoryList.width
                height: root.base * 2.4
                textSize: root.base
                focus: ListView.isCurrentItem
                onTap: { categoryList.currentIndex = index; root.browser.categoryActivated(index) }
            }
        }
    }

    // ---- search, sort and grid
    Item {
        id: main
        visible: !root.browser.loading
        anchors { left: side.right; right: parent.right; top: parent.top; bottom: parent.bottom; margins: 12 }

        Row {
            id: tools
            width: parent.width
            height: root.base * 2.6
            spacing: 12
            SearchBox {
                id: searchBox
                objectName: "movieSearch"
                width: tools.width - sortTile.width - countLabel.width - 24
                height: tools.height
                textSize: root.base
                hint: root.browser.searchHint
                onEdited: (text) => root.browser.searchEdited(text)
                onCleared: root.browser.searchEdited("")
            }
            TvCard {
                id: sortTile
                objectName: "movieSortButton"
                width: root.base * 8
                height: tools.height
                borderRadius: 8
                onTap: root.browser.openSortSheet()
                Rectangle { anchors.fill: parent; radius: 8; color: Theme.surface }
                Row {
                    anchors.centerIn: parent
                    spacing: 6
                    Icon { name: "sort"; size: root.base * 1.2; color: Theme.white; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: root.browser.sortLabel
                        color: Theme.white
                        font.family: Theme.fontFamily
                        font.pixelSize: root.base
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            Text {
                id: countLabel
                objectName: "movieCount"
                height: tools.height
                verticalAlignment: Text.AlignVCenter
                text: root.browser.countText
                color: Theme.dimText
                font.family: Theme.fontFamily
                font.pixelSize: root.base * 0.9
            }
        }

        GridView {
            id: grid
            objectName: "movieGrid"
            visible: !root.browser.empty
            anchors { left: parent.left; right: parent.right; top: tools.bottom; topMargin: 16; bottom: parent.bottom }
            clip: true
            cellWidth: width / root.columns
            cellHeight: cellWidth / 0.58 + root.base * 2.6
            keyNavigationEnabled: true
            // Only a row or so beyond the screen is ever built.
            cacheBuffer: cellHeight
            model: root.browser.grid
            // A focus scope per cell: the view gives its current cell the focus, which must reach the
            // poster inside. A poster reached by a pointer or by the directional navigator becomes the
            // current cell, so the grid's own arrows go on from it.
            delegate: FocusScope {
                id: cell
                required property int index
                required property var streamId
                required property string name
                required property string poster
                required property string badge
                width: grid.cellWidth
                height: grid.cellHeight
                onActiveFocusChanged: if (activeFocus) {
                    grid.currentIndex = cell.index
                    grid.positionViewAtIndex(cell.index, GridView.Contain)
                }
                // The grid's own Left and Right run on into the row before or after: the first
                // column leads to the chosen category instead, and the last column is an edge.
                Keys.onLeftPressed: (event) => {
                    event.accepted = cell.index % root.columns === 0
                    if (event.accepted)
                        (root.browser.categorySelected && categoryList.currentItem ? categoryList.currentItem : allTile).forceActiveFocus()
                }
                Keys.onRightPressed: (event) => { event.accepted = cell.index % root.columns === root.columns - 1 }
                PosterTile {
                    objectName: "movie_" + cell.streamId
                    anchors { fill: parent; margins: root.base * 0.6 }
                    focus: true
                    posterUrl: cell.poster
                    title: cell.name
                    badgeText: cell.badge
                    titleSize: root.base * 0.85
                    onTap: { grid.currentIndex = cell.index; root.browser.movieActivated(cell.index) }
                }
            }
        }

        Column {
            objectName: "moviesEmpty"
            visible: root.browser.empty
            anchors.centerIn: grid
            spacing: 12
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "movie"
                size: root.base * 6
                color: Theme.alpha(Theme.white, 0.2)
            }
            Text {
                text: "Nenhum filme encontrado"
                color: Theme.dimText
                font.family: Theme.fontFamily
                font.pixelSize: root.base * 1.1
            }
        }
    }

    // ---- the sort sheet
    Rectangle {
        anchors.fill: parent
        visible: root.browser.sortSheetOpen
        color: Theme.alpha(Theme.black, 0.6)
        MouseArea { anchors.fill: parent; onClicked: root.browser.closeSortSheet() }
    }
    FocusScope {
        id: sheet
        objectName: "sortSheet"
        visible: root.browser.sortSheetOpen
        property bool navigationScope: true
        width: Math.min(root.width * 0.5, root.base * 26)
        height: sheetColumn.height + 32
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom }
        onVisibleChanged: if (visible) (optionRepeater.itemAt(Math.max(0, ["recent", "name", "oldest"].indexOf(root.browser.sortKey))) || optionRepeater.itemAt(0)).forceActiveFocus()
        KeyActions.onBack: { root.browser.closeSortSheet(); searchBox.forceActiveFocus() }
        Rectangle { anchors.fill: parent; radius: 16; color: Theme.surface }
        Column {
            id: sheetColumn
            x: 16; y: 16
            width: parent.width - 32
            spacing: 6
            Text {
                text: "Ordenar por"
                color: Theme.white
                font.family: Theme.fontFamily
                font.bold: true
                font.pixelSize: root.base * 1.1
            }
            Repeater {
                id: optionRepeater
                model: [{ key: "recent", label: "Mais recentes", icon: "schedule" },
                        { key: "name", label: "Nome (A-Z)", icon: "sort_by_alpha" },
                        { key: "oldest", label: "Mais antigos", icon: "history" }]
                delegate: TvCard {
                    required property var modelData
                    readonly property bool current: root.browser.sortKey === modelData.key
                    objectName: "sort_" + modelData.key
                    width: sheetColumn.width
                    height: root.base * 2.6
                    borderRadius: 8
                    onTap: { root.browser.chooseSort(modelData.key); sortTile.forceActiveFocus() }
                    Row {
                        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                        spacing: 10
                        Icon { name: modelData.icon; size: root.base * 1.3; color: current ? Theme.primary : Theme.white }
                        Text {
                            text: modelData.label
                            color: current ? Theme.primary : Theme.white
                            font.bold: current
                            font.family: Theme.fontFamily
                            font.pixelSize: root.base
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    Icon {
                        visible: current
                        name: "check"
                        color: Theme.primary
                        size: root.base * 1.3
                        anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                    }
                }
            }
        }
    }
}
