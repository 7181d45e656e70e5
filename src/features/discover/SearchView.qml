import QtQuick
import Velkaran.Ui
import Velkaran.Features.Discover

// The search section: the kinds, the field and the count on the left; the results on the right.
FocusScope {
    id: root
    required property SearchScreen model
    readonly property real leftWidth: width * 0.22
    readonly property real base: Math.max(12, height * 0.022)

    Connections {
        target: root.model
        function onKindChanged() { searchBox.text = "" }
        function onFocusFieldRequested() { searchBox.enterField() }
    }

    Rectangle { anchors.fill: parent; color: Theme.background }

    // ---- left pane
    Rectangle {
        id: left
        width: root.leftWidth
        height: root.height
        color: Theme.sidebar
        Column {
            anchors { fill: parent; margins: root.base }
            spacing: root.base * 0.8

            Row {
                spacing: root.base * 0.5
                Icon { name: "search"; color: Theme.primary; size: root.base * 2; anchors.verticalCenter: parent.verticalCenter }
                Text { text: "Pesquisa"; color: Theme.white; font.bold: true; font.family: Theme.fontFamily; font.pixelSize: root.base * 1.5; anchors.verticalCenter: parent.verticalCenter }
            }

            Repeater {
                model: root.model.kinds
                delegate: TvCard {
                    required property int index
                    required property var modelData
                    objectName: "kind_" + index
                    width: parent.width
                    height: root.base * 2.8
                    borderRadius: 8
                    isSelected: root.model.kind === index
                    focus: index === 0
                    onTap: root.model.selectType(index)
                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: root.model.kind === index ? Theme.primary : Theme.alpha(Theme.white, 0.05)
                    }
                    Row {
                        anchors { left: parent.left; leftMargin: root.base; verticalCenter: parent.verticalCenter }
                        spacing: root.base * 0.6
                        Icon { name: modelData.icon; color: Theme.white; size: root.base * 1.4; anchors.verticalCenter: parent.verticalCenter }
                        Text { text: modelData.label; color: Theme.white; font.family: Theme.fontFamily; font.pixelSize: root.base; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
            }

            SearchBox {
                id: searchBox
                objectName: "searchFieldTile"
                width: parent.width
                hint: root.model.hint
                textSize: root.base
                onEdited: (text) => root.model.search(text)
                onCleared: root.model.search("")
                // From the box, Down goes to the first result when there is one.
                Keys.onDownPressed: (event) => { event.accepted = results.focusFirst() }
            }

            Text {
                objectName: "countLine"
                text: root.model.countLine
                color: Theme.dimText
                font.family: Theme.fontFamily
                font.pixelSize: root.base * 0.9
            }
        }
    }

    // ---- results
    Item {
        id: results
        objectName: "resultPane"
        anchors { left: left.right; right: parent.right; top: parent.top; bottom: parent.bottom; margins: root.base }
        readonly property int columns: Math.max(3, Math.min(8, Math.floor(width / (height * 0.18))))
        function focusFirst() {
            const view = root.model.kind <= SearchScreen.Series ? grid : list
            if (root.model.pane !== SearchScreen.ResultsPane || view.count === 0)
                return false
            view.currentIndex = 0
            view.positionViewAtBeginning()
            if (view.currentItem)
                view.currentItem.forceActiveFocus()
            return true
        }

        Spinner {
            visible: root.model.pane === SearchScreen.SpinnerPane
            anchors.centerIn: parent
            width: 48; height: 48
            color: Theme.primary
            thickness: 4
        }

        Column {
            objectName: "messagePane"
            visible: root.model.pane === SearchScreen.NoResultsPane || root.model.pane === SearchScreen.EmptyPane
            anchors.centerIn: parent
            spacing: root.base * 0.6
            readonly property bool none: root.model.pane === SearchScreen.NoResultsPane
            Icon { anchors.horizontalCenter: parent.horizontalCenter; name: parent.none ? "search_off" : "search"; size: root.base * 5; color: Theme.dimText }
            Text {
                objectName: "messageTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: parent.none ? root.model.noResultsTitle : root.model.emptyTitle
                color: Theme.white
                font.family: Theme.fontFamily
                font.pixelSize: root.base * 1.4
                font.bold: true
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: parent.none ? "Tenta pesquisar com outras palavras" : "Usa o teclado do comando para pesquisar"
                color: Theme.dimText
                font.family: Theme.fontFamily
                font.pixelSize: root.base
            }
        }

        GridView {
            id: grid
            objectName: "resultGrid"
            visible: root.model.pane === SearchScreen.ResultsPane && root.model.kind <= SearchScreen.Series
            anchors.fill: parent
            cellWidth: width / results.columns
            cellHeight: cellWidth / 0.58
            clip: true
            model: visible ? root.model.results : null
            delegate: FocusScope {
                required property int index
                required property var model
                width: grid.cellWidth
                height: grid.cellHeight
                focus: GridView.isCurrentItem
                PosterCard {
                    objectName: "result_" + parent.index
                    x: root.base * 0.5
                    y: root.base * 0.5
                    width: parent.width - root.base
                    height: parent.height - root.base
                    focus: true
                    title: parent.model.title
                    posterUrl: parent.model.image
                    placeholderIcon: parent.model.placeholderIcon
                    titleSize: root.base * 0.9
                    onTap: root.model.openResult(parent.index)
                    onActiveFocusChanged: if (activeFocus) grid.currentIndex = parent.index
                }
            }
        }

        ListView {
            id: list
            objectName: "resultList"
            visible: root.model.pane === SearchScreen.ResultsPane && root.model.kind >= SearchScreen.Canais
            anchors.fill: parent
            spacing: root.base * 0.4
            clip: true
            model: visible ? root.model.results : null
            delegate: TvCard {
                required property int index
                required property var model
                objectName: "result_" + index
                width: list.width
                height: root.base * 3.6
                borderRadius: 10
                focus: ListView.isCurrentItem
                onTap: root.model.openResult(index)
                onActiveFocusChanged: if (activeFocus) list.currentIndex = index
                Rectangle { anchors.fill: parent; radius: 10; color: Theme.alpha(Theme.white, 0.04) }
                Item {
                    id: logo
                    x: root.base * 0.5
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.height * 0.75
                    height: width
                    Icon { anchors.centerIn: parent; name: "tv"; color: Theme.dimText; size: parent.height * 0.7; visible: logoImage.status !== Image.Ready }
                    Image { id: logoImage; anchors.fill: parent; source: model.image; fillMode: Image.PreserveAspectFit; asynchronous: true }
                }
                Text {
                    anchors { left: logo.right; leftMargin: root.base; right: play.left; rightMargin: root.base; verticalCenter: parent.verticalCenter }
                    text: model.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.white
                    font.family: Theme.fontFamily
                    font.pixelSize: root.base * 1.1
                }
                Icon {
                    id: play
                    anchors { right: parent.right; rightMargin: root.base; verticalCenter: parent.verticalCenter }
                    name: "play_circle"
                    color: Theme.primary
                    size: parent.height * 0.6
                }
            }
        }
    }
}
