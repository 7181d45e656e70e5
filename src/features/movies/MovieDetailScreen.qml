import QtQuick
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui
import Velkaran.Player
import Velkaran.Features.Movies

// One movie: the player area and the information panel side by side (or stacked when the area is
// taller than wide), and the full-screen view over everything.
FocusScope {
    id: root
    objectName: "movieDetailScreen"
    required property MovieDetailScreen model
    readonly property MoviePlayback playback: model.playback
    readonly property bool wide: width > height
    readonly property real base: Math.max(12, height * 0.022)

    function focusAfterStart() {
        if (!root.model.fullscreen)
            inlinePlay.forceActiveFocus()
    }

    Connections {
        target: root.model
        function onKeyboardFocusRequested() { (root.model.fullscreen ? keyboardNode : playerArea).forceActiveFocus() }
        function onFullscreenChanged() {
            if (root.model.fullscreen)
                Qt.callLater(() => keyboardNode.forceActiveFocus())
            else
                Qt.callLater(root.focusAfterStart)
        }
    }
    Connections {
        target: root.playback
        function onStartedChanged() { Qt.callLater(root.focusAfterStart) }
    }
    Connections {
        target: root.model
        function onDetailsChanged() {
            if (root.playback.started || root.model.fullscreen)
                return
            if (resumeButton.visible)
                resumeButton.forceActiveFocus()
            else if (playButton.visible)
                playButton.forceActiveFocus()
        }
    }
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            let onControls = false
            for (let item = root.Window.activeFocusItem; item; item = item.parent) {
                if (item === fullControls || item === inlineControls || item === resumeBanner) { onControls = true; break }
            }
            root.model.setControlsFocused(onControls)
        }
    }

    Rectangle { anchors.fill: parent; color: root.model.pictureInPicture ? Theme.black : Theme.background }

    // ---- the player area (inline)
    Item {
        id: playerArea
        objectName: "playerArea"
        visible: !root.model.pictureInPicture
        width: root.wide ? root.width * 0.55 : root.width
        height: root.wide ? root.height : root.width * 9 / 16
        activeFocusOnTab: true
        KeyActions.onActivated: root.model.playerAreaActivated()

        Rectangle { anchors.fill: parent; color: Theme.black }
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.width: playerArea.activeFocus ? 2 : 0
            border.color: Theme.primary
            z: 5
        }

        // Before the start: the darkened poster with the play symbol and the hints.
        Item {
            anchors.fill: parent
            visible: !root.playback.started
            Image {
                anchors.fill: parent
                source: root.model.posterUrl
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                sourceSize: Qt.size(Math.ceil(width), Math.ceil(height))
                visible: status === Image.Ready
            }
            Rectangle { anchors.fill: parent; color: Theme.alpha(Theme.black, 0.55) }
            Column {
                anchors.centerIn: parent
                spacing: 10
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: root.base * 4.5; height: width; radius: width / 2
                    color: Theme.primary
                    Icon { anchors.centerIn: parent; name: "play_arrow"; size: parent.width * 0.65; color: Theme.white }
                }
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: "Toca para reproduzir"; color: Theme.white; font.family: Theme.fontFamily; font.pixelSize: root.base }
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: "Duplo toque → fullscreen"; color: Theme.dimText; font.family: Theme.fontFamily; font.pixelSize: root.base * 0.8 }
            }
        }

        Item {
            id: inlineVideoSlot
            anchors.fill: parent
        }

        MouseArea {
            anchors.fill: parent
            onClicked: root.model.playerAreaClicked()
            onDoubleClicked: root.model.playerAreaDoubleClicked()
        }

        Spinner {
            anchors.centerIn: parent
            visible: root.playback.started && root.playback.buffering && !root.playback.error
            width: 48; height: 48
            color: Theme.primary
            thickness: 4
        }
        Column {
            anchors.centerIn: parent
            visible: root.playback.started && root.playback.error && !root.model.fullscreen
            spacing: 10
            Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "error_outline"; size: root.base * 3; color: Theme.errorRed }
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: "Erro ao carregar"; color: Theme.white; font.family: Theme.fontFamily; font.pixelSize: root.base }
            Loader {
                anchors.horizontalCenter: parent.horizontalCenter
                active: root.playback.started && root.playback.error && !root.model.fullscreen
                sourceComponent: VodErrorActions {
                    player: root.playback.player
                    onRetry: root.playback.retry()
                }
            }
        }

        // Inline controls.
        Item {
            id: inlineControls
            anchors.fill: parent
            visible: root.playback.started && root.model.controlsVisible && !root.model.fullscreen
            Rectangle {
                anchors { left: parent.left; right: parent.right; top: parent.top }
                height: parent.height * 0.25
                gradient: Gradient {
                    GradientStop { position: 0; color: Theme.alpha(Theme.black, 0.7) }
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
            Row {
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 10 }
                spacing: 10
                IconButton { objectName: "inlineBack"; icon: "arrow_back"; size: root.base * 2.2; onClicked: root.model.leave() }
                Text {
                    width: parent.width - root.base * 2.2 * 3 - 30
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.white
                    font.family: Theme.fontFamily
                    font.bold: true
                    font.pixelSize: root.base
                }
                IconButton { objectName: "inlineMini"; icon: "picture_in_picture_alt"; size: root.base * 2.2; onClicked: root.model.enterPiP() }
                IconButton { objectName: "inlineFullscreen"; icon: "fullscreen"; size: root.base * 2.2; onClicked: root.model.enterFullscreen() }
            }
            Row {
                anchors.centerIn: parent
                spacing: root.base * 2
                IconButton { objectName: "inlineBack10"; icon: "replay_10"; size: root.base * 2.6; onClicked: { root.playback.skip(-1); root.model.controlsUsed() } }
                IconButton {
                    id: inlinePlay
                    objectName: "inlinePlayPause"
                    icon: root.playback.playing ? "pause" : "play_arrow"
                    size: root.base * 3.6
                    onClicked: { root.playback.togglePlay(); root.model.controlsUsed() }
                }
                IconButton { objectName: "inlineForward10"; icon: "forward_10"; size: root.base * 2.6; onClicked: { root.playback.skip(1); root.model.controlsUsed() } }
            }
            Column {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 10 }
                Basic.Slider {
                    width: parent.width
                    from: 0; to: 1
                    value: root.playback.fraction
                    activeFocusOnTab: false
                    onMoved: root.playback.seekToFraction(value)
                }
                Item {
                    width: parent.width
                    height: root.base * 1.3
                    Text { text: root.playback.positionText; color: Theme.white; font.family: Theme.fontFamily; font.pixelSize: root.base * 0.8 }
                    Text { anchors.right: parent.right; text: root.playback.durationText; color: Theme.dimText; font.family: Theme.fontFamily; font.pixelSize: root.base * 0.8 }
                }
            }
        }

        IconButton {
            objectName: "posterBack"
            visible: !root.playback.started
            x: 10; y: 10
            icon: "arrow_back"
            size: root.base * 2.2
            onClicked: root.model.leave()
        }
    }

    // ---- the information panel
    Flickable {
        id: info
        visible: !root.model.pictureInPicture && !root.model.fullscreen
        x: root.wide ? playerArea.width : 0
        y: root.wide ? 0 : playerArea.height
        width: root.wide ? root.width - playerArea.width : root.width
        height: root.wide ? root.height : root.height - playerArea.height
        contentHeight: infoColumn.height + 48
        clip: true

        Column {
            id: infoColumn
            x: 24; y: 24
            width: info.width - 48
            spacing: root.base * 0.8

            Text {
                objectName: "movieTitle"
                width: parent.width
                text: root.model.title
                wrapMode: Text.Wrap
                color: Theme.white
                font.family: Theme.fontFamily
                font.bold: true
                font.pixelSize: root.base * 1.8
            }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: root.model.badges
                    delegate: Rectangle {
                        required property string modelData
                        radius: 6
                        color: modelData === "NOVO" ? Theme.primary : Theme.surface
                        width: badgeText.implicitWidth + 16
                        height: badgeText.implicitHeight + 8
                        Text {
                            id: badgeText
                            anchors.centerIn: parent
                            text: modelData
                            color: Theme.white
                            font.family: Theme.fontFamily
                            font.pixelSize: root.base * 0.8
                        }
                    }
                }
            }
            Spinner {
                visible: root.model.detailsLoading
                width: 36; height: 36
                color: Theme.primary
                thickness: 3
            }
            Column {
                id: playBlock
                objectName: "playBlock"
                visible: !root.model.detailsLoading && !root.playback.started
                width: parent.width
                spacing: 10
                RaisedButton {
                    id: resumeButton
                    objectName: "resumeButton"
                    visible: root.model.hasProgress
                    width: parent.width
                    text: "▶  " + root.model.resumeText
                    onClicked: root.model.playClicked()
                }
                Basic.Button {
                    id: fromStart
                    objectName: "fromStartButton"
                    visible: root.model.hasProgress
                    width: parent.width
                    height: Theme.buttonMinHeight
                    text: "Reproduzir do início"
                    KeyActions.onActivated: clicked()
                    onClicked: root.model.playFromStartClicked()
                    contentItem: Text {
                        text: fromStart.text
                        color: Theme.white
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.buttonFontSize
                    }
                    background: Rectangle {
                        radius: Theme.buttonRadius
                        color: "transparent"
                        border.width: fromStart.activeFocus ? 2 : 1
                        border.color: fromStart.activeFocus ? Theme.primary : Theme.dimText
                    }
                }
                Rectangle {
                    visible: root.model.hasProgress
                    width: parent.width
                    height: 4
                    radius: 2
                    color: Theme.surface
                    Rectangle { width: parent.width * root.model.progress; height: parent.height; radius: 2; color: Theme.primary }
                }
                Text {
                    visible: root.model.hasProgress
                    text: root.model.watchedText
                    color: Theme.dimText
                    font.family: Theme.fontFamily
                    font.pixelSize: root.base * 0.8
                }
                RaisedButton {
                    id: playButton
                    objectName: "playButton"
                    visible: !root.model.hasProgress
                    width: parent.width
                    text: "Reproduzir"
                    onClicked: root.model.playClicked()
                }
            }
            Text {
                visible: root.model.plot !== ""
                text: "Sinopse"
                color: Theme.white
                font.family: Theme.fontFamily
                font.bold: true
                font.pixelSize: root.base * 1.1
            }
            Text {
                visible: root.model.plot !== ""
                width: parent.width
                text: root.model.plot
                wrapMode: Text.Wrap
                color: Theme.softText
                font.family: Theme.fontFamily
                font.pixelSize: root.base * 0.9
            }
            Text {
                visible: root.model.cast !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: "<b>Elenco</b>  " + root.model.cast
                textFormat: Text.StyledText
                color: Theme.softText
                font.family: Theme.fontFamily
                font.pixelSize: root.base * 0.9
            }
            Text {
                visible: root.model.director !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: "<b>Realizador</b>  " + root.model.director
                textFormat: Text.StyledText
                color: Theme.softText
                font.family: Theme.fontFamily
                font.pixelSize: root.base * 0.9
            }
        }
    }

    // ---- the full-screen view
    FocusScope {
        id: fullLayer
        objectName: "movieFullscreen"
        anchors.fill: parent
        visible: root.model.fullscreen || root.model.pictureInPicture
        property bool navigationScope: true
        Keys.onPressed: (event) => { event.accepted = root.model.fullscreenKey(event.key, event.modifiers, event.isAutoRepeat) }
        Keys.onReleased: (event) => { if (!event.isAutoRepeat) root.model.fullscreenKeyUp(event.key) }

        Rectangle { anchors.fill: parent; color: Theme.black }
        Item { id: fullVideoSlot; anchors.fill: parent }
        Item {
            id: keyboardNode
            objectName: "movie_fullscreen_keyboard"
            focus: true
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.model.fullscreenClicked()
            onDoubleClicked: root.model.exitFullscreen()
        }
        Spinner {
            anchors.centerIn: parent
            visible: root.playback.buffering && !root.playback.error
            width: 56; height: 56
            color: Theme.primary
            thickness: 4
        }
        Column {
            anchors.centerIn: parent
            visible: root.playback.error && !root.model.pictureInPicture
            spacing: 12
            Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "error_outline"; size: root.base * 3.5; color: Theme.errorRed }
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: "Erro ao carregar o vídeo"; color: Theme.white; font.family: Theme.fontFamily; font.pixelSize: root.base * 1.1 }
            Loader {
                anchors.horizontalCenter: parent.horizontalCenter
                active: root.playback.error && root.model.fullscreen && !root.model.pictureInPicture
                sourceComponent: VodErrorActions {
                    player: root.playback.player
                    onRetry: root.playback.retry()
                }
            }
        }

        Item {
            id: fullControls
            objectName: "fullControls"
            anchors.fill: parent
            visible: root.model.controlsVisible && !root.model.pictureInPicture
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0; color: Theme.alpha(Theme.black, 0.7) }
                    GradientStop { position: 0.25; color: "transparent" }
                    GradientStop { position: 0.7; color: "transparent" }
                    GradientStop { position: 1; color: Theme.alpha(Theme.black, 0.85) }
                }
            }
            Row {
                id: topRow
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
                spacing: 14
                IconButton { objectName: "exitFullscreen"; icon: "fullscreen_exit"; size: root.base * 2.4; onClicked: root.model.exitFullscreen() }
                Text {
                    width: parent.width - root.base * 2.4 * 7 - 88
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.white
                    font.family: Theme.fontFamily
                    font.bold: true
                    font.pixelSize: root.base * 1.2
                }
                IconButton {
                    objectName: "speedButton"
                    label: root.playback.speedLabel
                    iconColor: Theme.primary
                    size: root.base * 2.4
                    onClicked: { root.playback.cycleRate(); root.model.controlsUsed() }
                }
                IconButton { objectName: "fullFormat"; icon: "aspect_ratio"; size: root.base * 2.4; onClicked: root.playback.pictureFormat.cycle() }
                IconButton { objectName: "fullTracks"; icon: "subtitles"; size: root.base * 2.4; onClicked: root.playback.tracks.show() }
                IconButton { objectName: "fullMini"; icon: "picture_in_picture_alt"; size: root.base * 2.4; onClicked: root.model.enterPiP() }
                IconButton {
                    objectName: "muteButton"
                    icon: root.playback.muted ? "volume_off" : "volume_up"
                    size: root.base * 2.4
                    onClicked: { root.playback.toggleMute(); root.model.controlsUsed() }
                }
            }
            Row {
                anchors.centerIn: parent
                spacing: root.base * 3
                SkipButton { playback: root.playback; direction: -1; anchors.verticalCenter: parent.verticalCenter }
                IconButton {
                    objectName: "fullPlayPause"
                    icon: root.playback.playing ? "pause" : "play_arrow"
                    size: root.base * 4.5
                    onClicked: { root.playback.togglePlay(); root.model.controlsUsed() }
                }
                SkipButton { playback: root.playback; direction: 1; anchors.verticalCenter: parent.verticalCenter }
            }
            Column {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 24 }
                Basic.Slider {
                    id: fullSlider
                    objectName: "fullSlider"
                    width: parent.width
                    from: 0; to: 1
                    activeFocusOnTab: false
                    value: pressed ? value : root.playback.fraction
                    onMoved: root.playback.scrubTo(value)
                    onPressedChanged: if (!pressed) root.playback.endScrub(value)
                }
                Item {
                    width: parent.width
                    height: root.base * 1.4
                    Text { objectName: "fullPosition"; text: root.playback.positionText; color: Theme.white; font.family: Theme.fontFamily; font.pixelSize: root.base * 0.9 }
                    Text { anchors.right: parent.right; text: root.playback.durationText; color: Theme.dimText; font.family: Theme.fontFamily; font.pixelSize: root.base * 0.9 }
                }
            }
        }

        Rectangle {
            id: resumeBanner
            objectName: "resumeBanner"
            visible: root.playback.bannerVisible && root.model.fullscreen && !root.model.pictureInPicture
            // Its button goes with it: the focus returns to the full-screen view.
            onVisibleChanged: if (!visible && fullLayer.visible && (restartButton.activeFocus || root.Window.activeFocusItem === fullLayer)) keyboardNode.forceActiveFocus()
            x: 24; y: root.base * 5
            radius: 10
            color: Theme.alpha(Theme.black, 0.75)
            width: bannerRow.implicitWidth + 24
            height: bannerRow.implicitHeight + 16
            Row {
                id: bannerRow
                anchors.centerIn: parent
                spacing: 10
                Icon { name: "history"; size: root.base * 1.2; color: Theme.white; anchors.verticalCenter: parent.verticalCenter }
                Text { text: root.playback.bannerText; color: Theme.white; font.family: Theme.fontFamily; font.pixelSize: root.base * 0.9; anchors.verticalCenter: parent.verticalCenter }
                Rectangle { width: 1; height: root.base; color: Theme.dimText; anchors.verticalCenter: parent.verticalCenter }
                TvCard {
                    id: restartButton
                    objectName: "bannerRestart"
                    width: restartText.implicitWidth + 12
                    height: restartText.implicitHeight + 8
                    borderRadius: 6
                    focusColor: Theme.primary
                    anchors.verticalCenter: parent.verticalCenter
                    onTap: root.playback.restartFromBeginning()
                    Rectangle { anchors.fill: parent; radius: 6; color: restartButton.activeFocus ? Theme.primary : "transparent" }
                    Text {
                        id: restartText
                        anchors.centerIn: parent
                        text: "Voltar ao início"
                        color: restartButton.activeFocus ? Theme.white : Theme.primary
                        font.family: Theme.fontFamily
                        font.bold: true
                        font.pixelSize: root.base * 0.9
                    }
                }
            }
        }

        Column {
            visible: root.playback.scrubbing
            anchors.centerIn: parent
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: root.playback.scrubText; color: Theme.white; font.family: Theme.fontFamily; font.bold: true; font.pixelSize: root.base * 3 }
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: root.playback.scrubDurationText; color: Theme.dimText; font.family: Theme.fontFamily; font.pixelSize: root.base * 1.2 }
        }

        Item {
            id: overlay
            objectName: "recommendationsOverlay"
            visible: root.model.overlayVisible && !root.model.pictureInPicture
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 200 + root.base * 4
            onVisibleChanged: if (visible && root.model.overlayVisible) Qt.callLater(() => { if (recList.itemAtIndex(0)) recList.itemAtIndex(0).forceActiveFocus() })
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 0.3; color: Theme.alpha(Theme.black, 0.85) }
                    GradientStop { position: 1; color: Theme.black }
                }
            }
            Row {
                id: recHeader
                x: 24; y: root.base
                spacing: 8
                Icon { name: "movie"; size: root.base * 1.2; color: Theme.primary }
                Text { text: "Recomendados"; color: Theme.white; font.family: Theme.fontFamily; font.bold: true; font.pixelSize: root.base }
            }
            IconButton {
                objectName: "closeRecommendations"
                anchors { right: parent.right; rightMargin: 24; verticalCenter: recHeader.verticalCenter }
                icon: "close"
                size: root.base * 1.8
                onClicked: root.model.closeOverlay()
            }
            ListView {
                id: recList
                objectName: "recommendationList"
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 24; bottomMargin: 12 }
                height: 200
                orientation: ListView.Horizontal
                spacing: 10
                clip: true
                keyNavigationEnabled: true
                model: root.model.recommendations
                delegate: PosterTile {
                    required property int index
                    required property var modelData
                    objectName: "recommendation_" + modelData.streamId
                    width: 110
                    height: 200
                    focus: ListView.isCurrentItem
                    posterUrl: modelData.poster
                    title: modelData.name
                    titleSize: 12
                    onTap: root.model.openRecommendation(index)
                }
            }
        }
    }

    // The one picture, moved between the player area and the full-screen view.
    VodVideo {
        id: video
        objectName: "movieVideo"
        player: root.playback.player
        visible: root.playback.started
        parent: root.model.fullscreen || root.model.pictureInPicture ? fullVideoSlot : inlineVideoSlot
        anchors.fill: parent
    }

    TracksPanel { model: root.playback.tracks }
    PictureFormatToast { control: root.playback.pictureFormat; visible: root.model.fullscreen && control.toast !== "" }

    Component.onCompleted: playerArea.forceActiveFocus()
}
