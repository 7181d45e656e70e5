import QtQuick
import Velkaran.Ui
import Velkaran.Player
import Velkaran.Features.Series

// One episode full screen: the picture, its error and spinner, the controls, the next-episode button,
// the end screen with its countdown, the season overlay and the resume question.
FocusScope {
    id: root
    objectName: "episodePlayerScreen"
    property bool navigationScope: true
    required property EpisodePlayerScreen model
    readonly property real h: height / 100

    // Keys the focused control leaves reach the screen, which also hears its own focus point.
    Keys.onPressed: (event) => { event.accepted = root.model.key(event.key, false, event.isAutoRepeat, keyboardPoint.activeFocus) }
    Keys.onReleased: (event) => { if (!event.isAutoRepeat) root.model.key(event.key, true, false, keyboardPoint.activeFocus) }

    Connections {
        target: root.model
        function onFocusRequested() { keyboardPoint.forceActiveFocus() }
        function onOverlayVisibleChanged() {
            if (root.model.overlayVisible)
                Qt.callLater(() => {
                    const tile = tileRow.itemAtIndex(Math.max(0, root.model.currentTile))
                    tileRow.positionViewAtIndex(Math.max(0, root.model.currentTile), ListView.Center)
                    if (tile) tile.forceActiveFocus()
                })
        }
        function onResumeChanged() { if (root.model.resumeVisible) Qt.callLater(() => continueButton.forceActiveFocus()) }
        function onEndStateChanged() { if (root.model.endScreenVisible) Qt.callLater(() => countdownButton.forceActiveFocus()) }
    }

    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            let onControls = false
            for (let item = root.Window.activeFocusItem; item; item = item.parent) {
                if (item === controls) { onControls = true; break }
            }
            root.model.setControlsFocused(onControls)
        }
    }

    Rectangle { anchors.fill: parent; color: Theme.black }

    VodVideo {
        anchors.fill: parent
        player: root.model.player
    }

    Item {
        id: keyboardPoint
        objectName: "episode_player_keyboard"
        focus: true
    }

    // Clicks, double clicks and vertical swipes over the picture.
    MouseArea {
        id: surface
        anchors.fill: parent
        property real prevY; property real prevT; property real lastY; property real lastT; property real startY
        property bool swiped: false
        onPressed: (mouse) => { startY = lastY = prevY = mouse.y; lastT = prevT = Date.now(); swiped = false }
        onPositionChanged: (mouse) => { prevY = lastY; prevT = lastT; lastY = mouse.y; lastT = Date.now() }
        onReleased: (mouse) => {
            if (Math.abs(mouse.y - startY) > 30 && lastT > prevT) {
                swiped = true
                root.model.swiped((lastY - prevY) / (lastT - prevT) * 1000)
            }
        }
        onClicked: if (!swiped) root.model.clicked()
        onDoubleClicked: root.model.doubleClicked()
    }

    Spinner {
        visible: root.model.buffering && !root.model.error
        anchors.centerIn: parent
        width: root.h * 7; height: width
        color: Theme.primary
        thickness: 4
    }

    Column {
        objectName: "episodeError"
        visible: root.model.error
        anchors.centerIn: parent
        spacing: 16
        Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "error_outline"; size: root.h * 8; color: Theme.errorRed }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Erro ao carregar o episódio"
            color: Theme.white
            font.family: Theme.fontFamily
            font.pixelSize: root.h * 2.6
        }
        Loader {
            anchors.horizontalCenter: parent.horizontalCenter
            active: root.model.error
            sourceComponent: VodErrorActions {
                player: root.model.player
                onRetry: root.model.retry()
            }
        }
    }
    // The controls stay hidden while the error shows; a pointer still needs a way out.
    Loader {
        active: root.model.error
        anchors { left: parent.left; top: parent.top; margins: root.h * 3 }
        sourceComponent: IconButton {
            objectName: "episodeErrorBack"
            focusable: false
            size: root.h * 6
            icon: "arrow_back"
            iconSize: root.h * 4
            onClicked: root.model.closeScreen()
        }
    }

    // ---- controls
    Item {
        id: controls
        objectName: "episodeControls"
        anchors.fill: parent
        visible: opacity > 0
        opacity: root.model.controlsVisible && !root.model.error ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 300 } }

        Rectangle {
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: parent.height * 0.22
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.alpha(Theme.black, 0.75) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: parent.height * 0.3
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Theme.alpha(Theme.black, 0.8) }
            }
        }

        Item {
            id: topRow
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: root.h * 3 }
            height: root.h * 7
            IconButton {
                focusable: false
                id: backButton
                size: root.h * 6
                anchors.verticalCenter: parent.verticalCenter
                icon: "arrow_back"
                iconSize: root.h * 4
                onClicked: root.model.closeScreen()
            }
            Column {
                anchors { left: backButton.right; leftMargin: root.h * 2; right: formatButton.left; rightMargin: root.h * 2; verticalCenter: parent.verticalCenter }
                Text {
                    width: parent.width
                    text: root.model.seriesName
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.white
                    font.family: Theme.fontFamily
                    font.pixelSize: root.h * 3.2
                    font.bold: true
                }
                Text {
                    text: root.model.label
                    color: Theme.softText
                    font.family: Theme.fontFamily
                    font.pixelSize: root.h * 2.4
                }
            }
            IconButton {
                focusable: false
                id: formatButton
                objectName: "episodeFormat"
                anchors { right: tracksButton.left; rightMargin: root.h * 2; verticalCenter: parent.verticalCenter }
                size: root.h * 6
                icon: "aspect_ratio"
                iconSize: root.h * 3.6
                tip: root.model.pictureFormat.label
                onClicked: root.model.pictureFormat.cycle()
            }
            IconButton {
                focusable: false
                id: tracksButton
                objectName: "episodeTracks"
                anchors { right: miniButton.left; rightMargin: root.h * 2; verticalCenter: parent.verticalCenter }
                size: root.h * 6
                icon: "subtitles"
                iconSize: root.h * 3.6
                tip: root.model.tracks.title
                onClicked: root.model.tracks.show()
            }
            IconButton {
                focusable: false
                id: miniButton
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                size: root.h * 6
                icon: "picture_in_picture_alt"
                iconSize: root.h * 3.6
                tip: "Mini-player"
                onClicked: root.model.enterMiniPlayer()
            }
        }

        Row {
            id: centreRow
            anchors.centerIn: parent
            spacing: root.h * 4
            IconButton {
                focusable: false
                size: root.h * 7
                anchors.verticalCenter: parent.verticalCenter
                icon: "replay_10"
                onClicked: root.model.stepBack()
            }
            IconButton {
                focusable: false
                objectName: "playPauseButton"
                size: root.h * 10
                anchors.verticalCenter: parent.verticalCenter
                fill: Theme.alpha(Theme.primary, 0.85)
                icon: root.model.playing ? "pause" : "play_arrow"
                iconSize: root.h * 6
                onClicked: root.model.togglePlay()
            }
            IconButton {
                focusable: false
                size: root.h * 7
                anchors.verticalCenter: parent.verticalCenter
                icon: "forward_10"
                onClicked: root.model.stepForward()
            }
            IconButton {
                focusable: false
                visible: root.model.hasNext
                size: root.h * 7
                anchors.verticalCenter: parent.verticalCenter
                icon: "skip_next"
                onClicked: root.model.nextClicked()
            }
        }

        Item {
            id: bottom
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: root.h * 3 }
            height: root.h * 6
            Rectangle {
                id: track
                anchors { left: parent.left; right: parent.right; top: parent.top }
                height: 6
                radius: 3
                color: Theme.alpha(Theme.white, 0.25)
                Rectangle {
                    width: parent.width * root.model.fraction
                    height: parent.height
                    radius: 3
                    color: Theme.primary
                }
                Rectangle {
                    x: parent.width * root.model.fraction - width / 2
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16; height: 16; radius: 8
                    color: Theme.primary
                }
                MouseArea {
                    anchors { fill: parent; margins: -12 }
                    onPressed: (mouse) => root.model.seekToFraction((mouse.x - 12) / track.width)
                    onPositionChanged: (mouse) => { if (pressed) root.model.seekToFraction((mouse.x - 12) / track.width) }
                }
            }
            Text {
                anchors { left: parent.left; bottom: parent.bottom }
                text: root.model.positionText
                color: Theme.white
                font.family: Theme.fontFamily
                font.pixelSize: root.h * 2.5
            }
            Text {
                anchors { right: parent.right; bottom: parent.bottom }
                text: root.model.durationText
                color: Theme.white
                font.family: Theme.fontFamily
                font.pixelSize: root.h * 2.5
            }
        }
    }

    // ---- next episode, near the end
    Rectangle {
        objectName: "nextEpisodeButton"
        visible: root.model.nextButtonVisible && !root.model.overlayVisible
        anchors { right: parent.right; bottom: parent.bottom; rightMargin: root.h * 4; bottomMargin: root.h * 12 }
        width: nextRow.implicitWidth + 32
        height: root.h * 6
        radius: 8
        color: Theme.alpha(Theme.black, 0.75)
        border.color: Theme.white
        border.width: 1
        Row {
            id: nextRow
            anchors.centerIn: parent
            spacing: 8
            Text {
                text: "Próximo episódio"
                color: Theme.white
                font.family: Theme.fontFamily
                font.pixelSize: root.h * 2.2
                font.bold: true
                anchors.verticalCenter: parent.verticalCenter
            }
            Icon { name: "skip_next"; size: root.h * 3; color: Theme.white; anchors.verticalCenter: parent.verticalCenter }
        }
        MouseArea { anchors.fill: parent; onClicked: root.model.nextClicked() }
    }

    // ---- end screen
    Rectangle {
        objectName: "endScreen"
        visible: root.model.endScreenVisible
        anchors.fill: parent
        color: Theme.alpha(Theme.black, 0.85)
        MouseArea { anchors.fill: parent }
        Column {
            anchors.centerIn: parent
            spacing: root.h * 2
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Episódio concluído"
                color: Theme.softText
                font.family: Theme.fontFamily
                font.pixelSize: root.h * 2.6
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.model.nextTitle
                color: Theme.white
                font.family: Theme.fontFamily
                font.pixelSize: root.h * 4
                font.bold: true
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.model.nextLabel
                color: Theme.dimText
                font.family: Theme.fontFamily
                font.pixelSize: root.h * 2.4
            }
            RaisedButton {
                id: countdownButton
                objectName: "countdownButton"
                width: countdownMetrics.advanceWidth + 64
                TextMetrics { id: countdownMetrics; font: countdownButton.font; text: countdownButton.text }
                anchors.horizontalCenter: parent.horizontalCenter
                fill: Theme.errorRed
                text: "▶  " + root.model.countdownText
                onClicked: root.model.countdownClicked()
            }
            Text {
                id: cancelButton
                objectName: "cancelEndButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Cancelar"
                color: activeFocus ? Theme.primary : Theme.softText
                font.family: Theme.fontFamily
                font.pixelSize: root.h * 2.4
                font.underline: activeFocus
                activeFocusOnTab: true
                KeyActions.onActivated: root.model.cancelEnd()
                MouseArea { anchors.fill: parent; onClicked: root.model.cancelEnd() }
            }
        }
    }

    // ---- season overlay
    Item {
        id: overlay
        objectName: "seasonOverlay"
        visible: root.model.overlayVisible
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 120 + root.h * 14
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.35; color: Theme.alpha(Theme.black, 0.85) }
                GradientStop { position: 1; color: Theme.alpha(Theme.black, 0.95) }
            }
        }
        Row {
            id: overlayHeader
            anchors { left: parent.left; leftMargin: root.h * 3; top: parent.top; topMargin: root.h * 4 }
            spacing: 10
            Icon { name: "playlist_play"; size: root.h * 3.4; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: root.model.seasonTitle
                color: Theme.white
                font.family: Theme.fontFamily
                font.pixelSize: root.h * 2.6
                font.bold: true
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: root.model.seasonCount
                color: Theme.dimText
                font.family: Theme.fontFamily
                font.pixelSize: root.h * 2.2
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        IconButton {
                focusable: false
            anchors { right: parent.right; rightMargin: root.h * 3; verticalCenter: overlayHeader.verticalCenter }
            size: root.h * 5
            icon: "close"
            onClicked: root.model.closeOverlay()
        }
        ListView {
            id: tileRow
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: root.h * 3 }
            height: 120
            orientation: ListView.Horizontal
            spacing: 12
            clip: true
            model: root.model.seasonEpisodes
            delegate: EpisodeTile {
                required property var modelData
                number: modelData.number
                title: modelData.title
                current: modelData.current
                height: 120
                onChosen: (i) => root.model.chooseEpisode(i)
                // The focused tile is the list's current one, so its arrows go on from there.
                onActiveFocusChanged: if (activeFocus) {
                    tileRow.currentIndex = index
                    tileRow.positionViewAtIndex(index, ListView.Contain)
                }
            }
        }
    }

    // ---- resume question (a click outside does not dismiss it)
    Rectangle {
        objectName: "resumeDialog"
        visible: root.model.resumeVisible
        anchors.fill: parent
        color: Theme.alpha(Theme.black, 0.6)
        property bool navigationScope: true
        MouseArea { anchors.fill: parent }
        Rectangle {
            anchors.centerIn: parent
            width: Math.min(parent.width * 0.8, 560)
            height: dialogColumn.implicitHeight + 48
            radius: 16
            color: Theme.surface
            border.color: Theme.dialogBorder
            Column {
                id: dialogColumn
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
                spacing: 16
                Text {
                    text: "Continuar a ver?"
                    color: Theme.white
                    font.family: Theme.fontFamily
                    font.pixelSize: 22
                    font.bold: true
                }
                Text {
                    width: parent.width
                    text: root.model.resumeText
                    wrapMode: Text.Wrap
                    color: Theme.softText
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                }
                Row {
                    anchors.right: parent.right
                    spacing: 12
                    RaisedButton {
                        id: startButton
                        objectName: "resumeFromStart"
                        width: startMetrics.advanceWidth + 48
                        TextMetrics { id: startMetrics; font: startButton.font; text: startButton.text }
                        fill: Theme.neutralButton
                        text: "Do início"
                        onClicked: root.model.resumeFromStart()
                    }
                    RaisedButton {
                        id: continueButton
                        objectName: "resumeContinue"
                        width: continueMetrics.advanceWidth + 48
                        TextMetrics { id: continueMetrics; font: continueButton.font; text: continueButton.text }
                        text: root.model.resumeContinueText
                        onClicked: root.model.resumeContinue()
                    }
                }
            }
        }
    }

    PictureFormatToast { control: root.model.pictureFormat }
    TracksPanel { model: root.model.tracks }
}
