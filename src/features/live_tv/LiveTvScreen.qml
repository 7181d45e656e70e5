import QtQuick
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui
import Velkaran.Player
import Velkaran.Features.LiveTv

// The live TV section: sidebar (26 %) with categories, channels and the search; player area (74 %)
// with the picture, its status and the programme strip; the full-screen layout over everything.
FocusScope {
    id: root
    objectName: "liveTvScreen"
    required property LiveTvSection model
    readonly property LiveChannelBrowser browser: model.browser
    readonly property LivePlayback playback: model.playback
    readonly property LiveFullscreen full: model.fullscreen
    readonly property bool videoOnly: model.pictureInPicture
    readonly property real sidebarWidth: width * 0.26
    readonly property real rowHeight: Math.max(40, channelList.height * 0.12)
    readonly property ListView shownList: browser.showingChannels ? channelList : categoryList
    // The first focusable entry for the shell.
    property Item entryFocusItem: shownList

    Connections {
        target: root.browser
        function onListFocusRequested(list, index, centre, takeFocus) {
            const view = list === LiveChannelBrowser.ChannelList ? channelList : categoryList
            view.currentIndex = index
            view.positionViewAtIndex(index, centre ? ListView.Center : ListView.Contain)
            if (takeFocus)
                view.forceActiveFocus()
        }
        function onSearchFocusRequested() { searchField.forceActiveFocus(); searchField.selectAll() }
    }
    Connections {
        target: root.full
        function onStripScrollRequested(index) { channelStrip.scrollTo(index) }
        function onFocusRequested() { fullscreenLayer.forceActiveFocus() }
    }

    Rectangle { anchors.fill: parent; color: Theme.background }

    Spinner {
        objectName: "loadingSpinner"
        visible: root.browser.loading
        anchors.centerIn: parent
        width: 48; height: 48
        color: Theme.primary
        thickness: 4
    }

    // ---- sidebar
    FocusScope {
        id: sidebar
        objectName: "sidebar"
        visible: !root.browser.loading && !root.full.active && !root.videoOnly
        width: root.sidebarWidth
        height: root.height
        focus: true
        Keys.onPressed: (event) => {
            const action = root.browser.sidebarKey(event.key, event.modifiers)
            if (action === LiveChannelBrowser.FocusSearch) {
                searchField.forceActiveFocus()
                searchField.selectAll()
                event.accepted = true
            } else if (action === LiveChannelBrowser.OpenGuide) {
                root.model.openGuide()
                event.accepted = true
            }
        }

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
                    name: "live_tv"
                    color: Theme.primary
                    size: header.height * 0.55
                    anchors.verticalCenter: parent.verticalCenter
                }
                Column {
                    anchors { left: headerIcon.right; leftMargin: 10; right: count.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    Text {
                        objectName: "headerTitle"
                        width: parent.width
                        text: root.browser.headerTitle
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.white
                        font.family: Theme.fontFamily
                        font.bold: true
                        font.pixelSize: header.height * 0.36
                    }
                    Text {
                        visible: root.browser.showingChannels
                        text: "← Voltar a categorias"
                        color: Theme.dimText
                        font.family: Theme.fontFamily
                        font.pixelSize: header.height * 0.24
                    }
                }
                Text {
                    id: count
                    objectName: "headerCount"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    text: root.browser.headerCount
                    color: Theme.dimText
                    font.family: Theme.fontFamily
                    font.pixelSize: header.height * 0.3
                }
            }

            Basic.TextField {
                id: searchField
                objectName: "searchField"
                width: parent.width
                height: 44
                text: root.browser.searchFieldText
                placeholderText: "Pesquisar canal...  (Ctrl+F)"
                placeholderTextColor: Theme.fieldLabel
                color: Theme.white
                font.family: Theme.fontFamily
                font.pixelSize: 15
                leftPadding: 40
                selectByMouse: true
                selectionColor: Theme.primary
                onTextEdited: root.browser.searchEdited(text)
                onActiveFocusChanged: root.browser.setSearchFocused(activeFocus)
                KeyActions.context: KeyMap.TextField
                KeyActions.onActivated: root.browser.searchSubmitted()
                Keys.onPressed: (event) => {
                    if (root.browser.searchFieldKey(event.key, event.modifiers) === LiveChannelBrowser.FocusList) {
                        root.shownList.forceActiveFocus()
                        event.accepted = true
                    }
                }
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
            }

            // Right above the list: Up from its first row reaches it (the search field keeps its arrows).
            RaisedButton {
                id: guideButton
                objectName: "guideButton"
                width: parent.width
                height: 44
                text: "Guia TV"
                fill: Theme.neutralButton
                onClicked: root.model.openGuide()
            }

            Rectangle {
                objectName: "reorderBanner"
                visible: root.browser.reorderMode
                width: parent.width
                height: visible ? 36 : 0
                radius: 8
                color: Theme.alpha(Theme.amber, 0.12)
                border.color: Theme.amber
                border.width: 1
                Row {
                    anchors.centerIn: parent
                    spacing: 6
                    Icon { name: "swap_vert"; size: 18; color: Theme.amber; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: "Mover canal · ↑↓ Mover · OK Confirmar · ← Cancelar"
                        color: Theme.amber
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }

        ListView {
            id: categoryList
            objectName: "categoryList"
            visible: !root.browser.showingChannels
            anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: parent.bottom; margins: 12 }
            clip: true
            spacing: 6
            keyNavigationEnabled: true
            highlightFollowsCurrentItem: true
            highlightMoveDuration: 120
            model: root.browser.categories
            delegate: CategoryRow {
                required property string categoryId
                objectName: "category_" + categoryId
                width: categoryList.width
                height: root.rowHeight
                focus: ListView.isCurrentItem
                onActivated: (i) => { categoryList.currentIndex = i; root.browser.categoryActivated(i) }
            }
        }

        ListView {
            id: channelList
            objectName: "channelList"
            visible: root.browser.showingChannels
            anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: parent.bottom; margins: 12 }
            clip: true
            spacing: 4
            keyNavigationEnabled: true
            highlightMoveDuration: 120
            cacheBuffer: 0
            reuseItems: true
            model: root.browser.channels
            delegate: ChannelRow {
                width: channelList.width
                rowHeight: root.rowHeight
                reorderMode: root.browser.reorderMode
                focus: ListView.isCurrentItem
                onActivated: (i) => { channelList.currentIndex = i; root.browser.channelActivated(i) }
                onLongPressed: (i) => root.browser.channelLongPressed(i)
                onStarClicked: (i) => root.browser.toggleFavoriteAt(i)
                onCardKey: (event, i) => { event.accepted = root.browser.channelKey(i, event.key, event.modifiers, event.isRelease) }
            }
        }

        Text {
            objectName: "emptyText"
            visible: root.browser.showingChannels && channelList.count === 0
            anchors.centerIn: channelList
            width: channelList.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.browser.emptyText
            color: Theme.dimText
            font.family: Theme.fontFamily
            font.pixelSize: 15
        }
    }

    // ---- player area
    Item {
        id: playerArea
        objectName: "playerArea"
        visible: !root.browser.loading && !root.full.active && !root.videoOnly
        x: root.sidebarWidth
        width: root.width - root.sidebarWidth
        height: root.height
        readonly property real videoHeight: height * 0.7

        Column {
            visible: !root.playback.hasSelection
            anchors.centerIn: parent
            spacing: 10
            Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "tv"; size: 72; color: Theme.dimText }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Selecciona um canal"
                color: Theme.white
                font.family: Theme.fontFamily
                font.pixelSize: 22
                font.bold: true
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Usa o D-pad para navegar"
                color: Theme.dimText
                font.family: Theme.fontFamily
                font.pixelSize: 15
            }
        }

        Row {
            id: epgStrip
            objectName: "epgStrip"
            visible: root.playback.hasSelection
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 14 }
            height: playerArea.height * 0.3 - 28
            spacing: 12
            Repeater {
                objectName: "epgCards"
                model: root.playback.guideCards
                delegate: EpgCard {
                    required property var modelData
                    entry: modelData
                    width: (epgStrip.width - 24) / 3
                    height: epgStrip.height
                }
            }
        }
    }

    // ---- the picture: one surface for every layout
    LiveVideoView {
        id: video
        objectName: "liveVideo"
        visible: root.playback.hasSelection && !root.browser.loading
        proxy: root.playback.engine
        readonly property bool whole: root.full.active || root.videoOnly
        x: whole ? 0 : playerArea.x
        y: 0
        width: whole ? root.width : playerArea.width
        height: whole ? root.height : playerArea.videoHeight

        MouseArea {
            anchors.fill: parent
            onClicked: root.full.videoClicked()
            onDoubleClicked: root.full.videoDoubleClicked()
        }
        StatusOverlay {
            anchors.fill: parent
            visible: !root.videoOnly
            status: root.playback.status
            reconnectText: root.playback.reconnectText
            base: root.full.active ? 56 : playerArea.height * 0.1
            onRetry: root.playback.retry()
        }
        // Player area decorations.
        Rectangle {
            visible: !video.whole
            x: 14; y: 14
            height: 34
            width: badgeRow.implicitWidth + 20
            radius: 17
            color: Theme.alpha(Theme.black, 0.6)
            Row {
                id: badgeRow
                anchors.centerIn: parent
                spacing: 6
                Icon { name: "tv"; size: 18; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: root.playback.selectedName
                    color: Theme.white
                    font.family: Theme.fontFamily
                    font.bold: true
                    font.pixelSize: 14
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, video.width * 0.5)
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        Row {
            visible: !video.whole
            anchors { right: parent.right; top: parent.top; margins: 14 }
            spacing: 10
            IconButton { focusable: false; size: 40; icon: "picture_in_picture_alt"; tip: "Mini-player"; onClicked: root.model.enterPiP() }
            IconButton { focusable: false; size: 40; icon: "fullscreen"; tip: "Ecrã inteiro"; onClicked: root.full.enter() }
        }
    }

    // ---- the programme grid, over the sidebar and the player area
    GuideGridView {
        anchors.fill: parent
        grid: root.model.guide
    }

    // ---- full-screen layout
    FocusScope {
        id: fullscreenLayer
        objectName: "fullscreenLayer"
        anchors.fill: parent
        visible: root.full.active && !root.videoOnly
        Keys.onPressed: (event) => { event.accepted = root.full.key(event.key) }

        Rectangle {
            objectName: "zapToast"
            visible: root.full.zapToast !== ""
            anchors.centerIn: parent
            width: Math.min(parent.width * 0.8, toastText.implicitWidth + 48)
            height: toastText.implicitHeight + 24
            radius: 12
            color: Theme.alpha(Theme.black, 0.75)
            border.color: Theme.primary
            border.width: 2
            Text {
                id: toastText
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.parent.width * 0.8 - 48)
                elide: Text.ElideRight
                text: root.full.zapToast
                color: Theme.white
                font.family: Theme.fontFamily
                font.bold: true
                font.pixelSize: 28
            }
        }

        Item {
            objectName: "fullscreenTopBar"
            visible: root.full.controlsVisible
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 72
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0; color: Theme.alpha(Theme.black, 0.8) }
                    GradientStop { position: 1; color: "transparent" }
                }
            }
            IconButton {
                id: leaveButton
                focusable: false
                size: 40
                icon: "fullscreen_exit"
                anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                onClicked: root.full.leave()
            }
            Text {
                anchors { left: leaveButton.right; leftMargin: 14; right: topButtons.left; rightMargin: 14; verticalCenter: parent.verticalCenter }
                text: root.playback.selectedName
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.white
                font.family: Theme.fontFamily
                font.bold: true
                font.pixelSize: 20
            }
            Row {
                id: topButtons
                anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                spacing: 10
                IconButton { objectName: "liveFormat"; focusable: false; size: 40; icon: "aspect_ratio"; tip: root.playback.pictureFormat.label; onClicked: root.playback.pictureFormat.cycle() }
                IconButton { objectName: "liveTracks"; focusable: false; size: 40; icon: "subtitles"; tip: root.full.tracks.title; onClicked: root.full.tracks.show() }
                IconButton { focusable: false; size: 40; icon: root.playback.muted ? "volume_off" : "volume_up"; onClicked: root.playback.toggleMute() }
                IconButton { focusable: false; size: 40; icon: "picture_in_picture_alt"; onClicked: root.model.enterPiP() }
            }
        }

        Row {
            visible: root.full.controlsVisible && !root.full.stripOpen
            anchors { right: parent.right; bottom: parent.bottom; margins: 16 }
            spacing: 4
            Icon { name: "arrow_forward"; size: 18; color: Theme.hintText; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: "Lista de canais"
                color: Theme.hintText
                font.family: Theme.fontFamily
                font.pixelSize: 14
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        PictureFormatToast { control: root.playback.pictureFormat }

        ChannelStrip {
            id: channelStrip
            controller: root.full
            visible: root.full.stripOpen
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        }
    }

    TracksPanel { model: root.full.tracks }
}
