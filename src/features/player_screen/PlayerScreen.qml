import QtQuick
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui
import Velkaran.Player
import Velkaran.Features.Player

// The full-screen player: the picture on black, the spinner, the error block and the overlay with its
// top row, centre buttons and the slider (or "AO VIVO" for a live stream).
FocusScope {
    id: root
    objectName: "playerScreen"
    required property PlayerScreen model
    readonly property real base: Math.max(12, height * 0.022)

    Connections {
        target: root.model
        function onKeyboardFocusRequested() { keyboard.forceActiveFocus() }
    }
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            const item = root.Window.activeFocusItem
            root.model.setControlsFocused(item !== null && item !== keyboard && root.model.controlsVisible)
        }
    }

    Rectangle { anchors.fill: parent; color: Theme.black }
    VodVideo { anchors.fill: parent; player: root.model.player }

    // Keys of the keyboard node and of the focused overlay button both reach the model: a key on a
    // button keeps the overlay up and is left to the button and the arrows.
    Keys.onPressed: (event) => { event.accepted = root.model.key(event.key, event.modifiers, event.isAutoRepeat) }
    Keys.onReleased: (event) => { if (!event.isAutoRepeat) root.model.keyUp(event.key) }

    Item {
        id: keyboard
        objectName: "player_keyboard"
        focus: true
    }
    MouseArea {
        anchors.fill: parent
        visible: !root.model.pictureInPicture
        onClicked: root.model.clicked()
        onDoubleClicked: root.model.doubleClicked()
    }
    Spinner {
        anchors.centerIn: parent
        visible: root.model.buffering && !root.model.error && !root.model.pictureInPicture
        width: 56; height: 56
        color: Theme.primary
        thickness: 4
    }
    Column {
        anchors.centerIn: parent
        visible: root.model.error && !root.model.pictureInPicture
        spacing: 12
        Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "error_outline"; size: root.base * 3.5; color: Theme.errorRed }
        Text { anchors.horizontalCenter: parent.horizontalCenter; text: "Erro ao carregar o stream"; color: Theme.white; font.family: Theme.fontFamily; font.pixelSize: root.base * 1.1 }
        // Made only while the error shows: a hidden retry button must never hold the focus.
        Loader {
            anchors.horizontalCenter: parent.horizontalCenter
            active: root.model.error
            sourceComponent: VodErrorActions {
                player: root.model.player
                onRetry: root.model.retry()
            }
        }
    }

    Item {
        id: overlay
        objectName: "playerOverlay"
        anchors.fill: parent
        visible: opacity > 0 && !root.model.pictureInPicture
        opacity: root.model.controlsVisible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 300 } }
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
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
            spacing: 14
            IconButton { objectName: "playerBack"; icon: "arrow_back"; size: root.base * 2.4; onClicked: root.model.close() }
            Column {
                width: parent.width - root.base * 2.4 * 5 - 70 - (liveBadge.visible ? liveBadge.width + 14 : 0)
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    width: parent.width
                    text: root.model.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.white
                    font.family: Theme.fontFamily
                    font.bold: true
                    font.pixelSize: root.base * 1.2
                }
                Text {
                    visible: root.model.subtitle !== ""
                    width: parent.width
                    text: root.model.subtitle
                    elide: Text.ElideRight
                    color: Theme.softText
                    font.family: Theme.fontFamily
                    font.pixelSize: root.base * 0.9
                }
            }
            Rectangle {
                id: liveBadge
                objectName: "liveBadge"
                visible: root.model.live
                anchors.verticalCenter: parent.verticalCenter
                radius: 4
                color: Theme.errorRed
                width: liveText.implicitWidth + 14
                height: liveText.implicitHeight + 6
                Text { id: liveText; anchors.centerIn: parent; text: "● LIVE"; color: Theme.white; font.bold: true; font.family: Theme.fontFamily; font.pixelSize: root.base * 0.8 }
            }
            IconButton { objectName: "playerPip"; icon: "picture_in_picture_alt"; size: root.base * 2.4; onClicked: root.model.enterPiP(); Basic.ToolTip.text: "Picture in Picture"; Basic.ToolTip.visible: hovered }
            IconButton { objectName: "playerFormat"; icon: "aspect_ratio"; size: root.base * 2.4; onClicked: root.model.pictureFormat.cycle(); Basic.ToolTip.text: root.model.pictureFormat.label; Basic.ToolTip.visible: hovered }
            IconButton { objectName: "playerTracks"; icon: "subtitles"; size: root.base * 2.4; onClicked: root.model.tracks.show(); Basic.ToolTip.text: root.model.tracks.title; Basic.ToolTip.visible: hovered }
            IconButton { objectName: "playerMute"; icon: root.model.muted ? "volume_off" : "volume_up"; size: root.base * 2.4; onClicked: root.model.toggleMute() }
        }
        Row {
            anchors.centerIn: parent
            spacing: root.base * 3
            IconButton { objectName: "playerBack10"; visible: !root.model.live; icon: "replay_10"; size: root.base * 3; anchors.verticalCenter: parent.verticalCenter; onClicked: root.model.skip(-1) }
            IconButton { objectName: "playerPlayPause"; icon: root.model.playing ? "pause" : "play_arrow"; size: root.base * 4.5; onClicked: root.model.togglePlay() }
            IconButton { objectName: "playerForward10"; visible: !root.model.live; icon: "forward_10"; size: root.base * 3; anchors.verticalCenter: parent.verticalCenter; onClicked: root.model.skip(1) }
        }
        Row {
            objectName: "liveLabel"
            visible: root.model.live
            anchors { left: parent.left; bottom: parent.bottom; margins: 28 }
            spacing: 8
            Rectangle { width: root.base * 0.6; height: width; radius: width / 2; color: Theme.errorRed; anchors.verticalCenter: parent.verticalCenter }
            Text { text: "AO VIVO"; color: Theme.white; font.bold: true; font.family: Theme.fontFamily; font.pixelSize: root.base }
        }
        Column {
            objectName: "playerSlider"
            visible: !root.model.live
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 24 }
            Basic.Slider {
                width: parent.width
                from: 0; to: 1
                activeFocusOnTab: false
                value: root.model.fraction
                onMoved: root.model.seekToFraction(value)
            }
            Item {
                width: parent.width
                height: root.base * 1.4
                Text { text: root.model.positionText; color: Theme.white; font.family: Theme.fontFamily; font.pixelSize: root.base * 0.9 }
                Text { anchors.right: parent.right; text: root.model.durationText; color: Theme.dimText; font.family: Theme.fontFamily; font.pixelSize: root.base * 0.9 }
            }
        }
    }
    PictureFormatToast { control: root.model.pictureFormat }
    TracksPanel { model: root.model.tracks }
}
