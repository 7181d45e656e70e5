import QtQuick
import Velkaran.Ui
import Velkaran.Features.Catchup

// The catch-up section: sidebar (26 %) with the categories or the archive channels; main area with the
// seven days and the chosen day's programmes.
FocusScope {
    id: root
    objectName: "catchupScreen"
    required property CatchupScreenModel model
    readonly property CatchupBrowser browser: model.browser
    readonly property CatchupGuide guide: model.guide
    readonly property real sidebarWidth: width * 0.26
    readonly property real rowHeight: Math.max(40, height * 0.085)
    readonly property ListView shownList: browser.showingChannels ? channelList : categoryList
    // The first focusable entry for the shell.
    property Item entryFocusItem: shownList

    Connections {
        target: root.browser
        function onListFocusRequested(list, index) {
            const view = list === CatchupBrowser.ChannelList ? channelList : categoryList
            view.currentIndex = index
            view.positionViewAtIndex(index, ListView.Contain)
            if (root.activeFocus || sidebar.activeFocus)
                view.forceActiveFocus()
        }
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

    // ---- no archive channel at all
    Column {
        objectName: "noArchivePanel"
        visible: root.browser.noArchive
        anchors.centerIn: parent
        width: parent.width * 0.6
        spacing: 12
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 80; height: 80
            Icon { anchors.centerIn: parent; name: "history"; size: 80; color: Theme.dimText }
            Rectangle {
                anchors.centerIn: parent
                width: 96; height: 5; radius: 2
                rotation: -45
                color: Theme.dimText
                border.color: Theme.background
                border.width: 1
            }
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Sem canais com catch-up"
            color: Theme.white
            font.family: Theme.fontFamily
            font.pixelSize: 24
            font.bold: true
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "O teu fornecedor não disponibiliza canais com gravação.\nSe isto não estiver correcto, contacta o teu fornecedor."
            color: Theme.dimText
            font.family: Theme.fontFamily
            font.pixelSize: 16
        }
    }

    // ---- sidebar
    FocusScope {
        id: sidebar
        objectName: "sidebar"
        visible: !root.browser.loading && !root.browser.noArchive
        width: root.sidebarWidth
        height: root.height
        focus: true

        Rectangle { anchors.fill: parent; color: Theme.sidebar }
        Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: Theme.sidebarDivider }

        Item {
            id: header
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
            height: Math.max(48, root.height * 0.07)
            Icon {
                id: headerIcon
                name: "history"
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

        ListView {
            id: categoryList
            objectName: "categoryList"
            visible: !root.browser.showingChannels
            anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom; margins: 12 }
            clip: true
            spacing: 6
            keyNavigationEnabled: true
            highlightMoveDuration: 120
            model: root.browser.categories
            delegate: CatchupCategoryRow {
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
            anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom; margins: 12 }
            clip: true
            spacing: 4
            keyNavigationEnabled: true
            highlightMoveDuration: 120
            model: root.browser.channels
            delegate: CatchupChannelRow {
                objectName: "channel_" + streamId
                width: channelList.width
                height: root.rowHeight
                focus: ListView.isCurrentItem
                onActivated: (i) => { channelList.currentIndex = i; root.browser.channelActivated(i) }
                onKeyEvent: (event) => { event.accepted = root.browser.channelKey(event.key, event.modifiers, event.isRelease) }
                onActiveFocusChanged: if (activeFocus) channelList.currentIndex = index
            }
        }

        Text {
            objectName: "noChannelsText"
            visible: root.browser.showingChannels && channelList.count === 0
            anchors.centerIn: channelList
            text: "Sem canais"
            color: Theme.dimText
            font.family: Theme.fontFamily
            font.pixelSize: 15
        }
    }

    // ---- main area
    Item {
        id: mainArea
        objectName: "mainArea"
        visible: !root.browser.loading && !root.browser.noArchive
        x: root.sidebarWidth
        width: root.width - root.sidebarWidth
        height: root.height

        Column {
            objectName: "pickChannelHint"
            visible: !root.guide.hasChannel
            anchors.centerIn: parent
            spacing: 10
            Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "history"; size: 72; color: Theme.dimText }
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
                text: "Vê programas dos últimos 7 dias"
                color: Theme.dimText
                font.family: Theme.fontFamily
                font.pixelSize: 15
            }
        }

        Row {
            id: dayRow
            objectName: "dayRow"
            visible: root.guide.hasChannel
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
            height: mainArea.height * 0.12 - 14
            spacing: 10
            Repeater {
                model: root.guide.days
                delegate: CatchupDayTile {
                    objectName: "day_" + index
                    width: (dayRow.width - 6 * dayRow.spacing) / 7
                    height: dayRow.height
                    onActivated: (i) => root.guide.dayActivated(i)
                }
            }
        }

        Item {
            id: programmeArea
            visible: root.guide.hasChannel
            anchors { left: parent.left; right: parent.right; top: dayRow.bottom; bottom: parent.bottom; margins: 14 }

            Spinner {
                objectName: "guideSpinner"
                visible: root.guide.listState === CatchupGuide.Loading
                anchors.centerIn: parent
                width: 40; height: 40
                color: Theme.primary
                thickness: 3
            }
            Column {
                objectName: "noGuide"
                visible: root.guide.listState === CatchupGuide.NoGuide
                anchors.centerIn: parent
                spacing: 8
                Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "error_outline"; size: 48; color: Theme.kidOrange }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Sem EPG para este canal"
                    color: Theme.white
                    font.family: Theme.fontFamily
                    font.pixelSize: 17
                }
            }
            Text {
                objectName: "noProgrammes"
                visible: root.guide.listState === CatchupGuide.NoProgrammes
                anchors.centerIn: parent
                text: "Sem programas neste dia"
                color: Theme.dimText
                font.family: Theme.fontFamily
                font.pixelSize: 17
            }
            ListView {
                id: programmeList
                objectName: "programmeList"
                visible: root.guide.listState === CatchupGuide.Programmes
                anchors.fill: parent
                clip: true
                spacing: 6
                keyNavigationEnabled: true
                highlightMoveDuration: 120
                currentIndex: -1
                model: root.guide.programmes
                delegate: CatchupProgrammeRow {
                    objectName: "programme_" + index
                    width: programmeList.width
                    height: Math.max(56, root.height * 0.1)
                    onActivated: (i) => root.guide.programmeActivated(i)
                    onActiveFocusChanged: if (activeFocus) programmeList.currentIndex = index
                }
            }
        }
    }
}
