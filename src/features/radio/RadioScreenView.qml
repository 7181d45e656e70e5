import QtQuick
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui
import Velkaran.Features.Radio

// The radio section: a sidebar (25 %) with the search and the category or station list, and the
// now-playing panel (75 %). Eight placeholder rows stand in while the first load runs.
FocusScope {
    id: root
    objectName: "radioScreen"
    required property RadioScreen model
    readonly property RadioBrowser browser: model.browser
    readonly property RadioPlayback playback: model.playback
    readonly property bool showsCategories: browser.searchQuery === "" && !browser.categoryOpen
    readonly property ListView shownList: showsCategories ? categoryList : stationList
    property Item entryFocusItem: shownList

    // A list built afresh takes the focus, unless the user is typing a search. Once the event loop has
    // turned, so that the list shown is the one the change asked for.
    function focusShownList() {
        // The first load leaves the focus where it is (on the shell's bar).
        if (searchField.activeFocus || root.browser.listGeneration === 0)
            return
        const list = root.shownList
        list.currentIndex = 0
        list.positionViewAtBeginning()
        if (list.count > 0)
            list.forceActiveFocus()
        else if (backTile.visible)
            backTile.forceActiveFocus()
    }
    Connections {
        target: root.browser
        function onListChanged() { Qt.callLater(root.focusShownList) }
    }

    Rectangle { anchors.fill: parent; color: Theme.background }

    Column {
        objectName: "placeholders"
        visible: root.browser.loading
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 10
        Repeater {
            model: 8
            Rectangle { width: parent.width; height: 72; radius: 10; color: Theme.alpha(Theme.white, 0.05) }
        }
    }

    // ---- sidebar
    FocusScope {
        id: sidebar
        objectName: "radioSidebar"
        visible: !root.browser.loading
        width: root.width * 0.25
        height: root.height
        focus: true

        Rectangle { anchors.fill: parent; color: Theme.sidebar }
        Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: Theme.sidebarDivider }

        Column {
            id: top
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
            spacing: 10

            Item {
                id: header
                width: parent.width
                height: Math.max(48, root.height * 0.07)
                Icon {
                    id: headerIcon
                    name: "radio"
                    color: Theme.primary
                    size: header.height * 0.55
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    objectName: "radioHeaderTitle"
                    anchors { left: headerIcon.right; leftMargin: 10; right: count.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    text: root.browser.headerTitle
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.white
                    font.family: Theme.fontFamily
                    font.bold: true
                    font.pixelSize: header.height * 0.36
                }
                Text {
                    id: count
                    objectName: "radioHeaderCount"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    text: root.browser.headerCount
                    color: Theme.dimText
                    font.family: Theme.fontFamily
                    font.pixelSize: header.height * 0.3
                }
            }

            Basic.TextField {
                id: searchField
                objectName: "radioSearchField"
                width: parent.width
                height: 44
                // Reached with the mouse only: the arrows go past it.
                activeFocusOnTab: false
                text: root.browser.searchQuery
                placeholderText: "Pesquisar estações..."
                placeholderTextColor: Theme.fieldLabel
                color: Theme.white
                font.family: Theme.fontFamily
                font.pixelSize: 15
                leftPadding: 40
                rightPadding: 40
                selectByMouse: true
                selectionColor: Theme.primary
                onTextEdited: root.browser.searchEdited(text)
                background: Rectangle {
                    radius: 10
                    color: Theme.fieldFill
                    border.width: searchField.activeFocus ? Theme.fieldFocusedOutlineWidth : Theme.fieldOutlineWidth
                    border.color: searchField.activeFocus ? Theme.primary : Theme.fieldOutline
                }
                Icon {
                    name: "search"
                    size: 22
                    color: searchField.activeFocus ? Theme.primary : Theme.fieldLabel
                    anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
                }
                Icon {
                    objectName: "radioSearchClear"
                    visible: root.browser.searchQuery !== ""
                    name: "close"
                    size: 20
                    color: Theme.fieldLabel
                    anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -6
                        onClicked: root.browser.clearSearch()
                    }
                }
            }

            Rectangle { width: parent.width; height: 1; color: Theme.sidebarDivider }

            TvCard {
                id: backTile
                objectName: "radioBackToCategories"
                visible: root.browser.searchQuery === "" && root.browser.categoryOpen
                width: parent.width
                height: visible ? 44 : 0
                borderRadius: 10
                onTap: root.browser.backToCategories()
                Row {
                    anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                    spacing: 8
                    Icon { name: "arrow_back"; size: 20; color: Theme.dimText; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: "Categorias"
                        color: Theme.softText
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }

        ListView {
            id: categoryList
            objectName: "radioCategoryList"
            visible: root.showsCategories
            anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: parent.bottom; margins: 12 }
            clip: true
            spacing: 6
            keyNavigationEnabled: true
            highlightMoveDuration: 120
            model: root.browser.categories
            delegate: RadioCategoryRow {
                width: categoryList.width
                height: 60
                focus: ListView.isCurrentItem
                onActivated: (i) => { categoryList.currentIndex = i; root.browser.categoryActivated(i) }
            }
        }

        ListView {
            id: stationList
            objectName: "radioStationList"
            visible: !root.showsCategories
            anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: parent.bottom; margins: 12 }
            clip: true
            spacing: 4
            keyNavigationEnabled: true
            highlightMoveDuration: 120
            model: root.browser.stations
            delegate: StationRow {
                width: stationList.width
                height: 64
                focus: ListView.isCurrentItem
                playing: root.playback.playing
                soundMoving: root.playback.rowPlaying
                stateText: root.playback.rowText
                onActivated: (i) => { stationList.currentIndex = i; root.browser.stationActivated(i) }
            }
        }
    }

    NowPlayingPanel {
        objectName: "nowPlaying"
        visible: !root.browser.loading
        screen: root.model
        x: root.width * 0.25
        width: root.width - x
        height: root.height
    }
}
