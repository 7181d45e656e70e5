import QtQuick
import Velkaran.Ui
import Velkaran.Player
import Velkaran.Features.Catchup

// The catch-up player: the picture over black, a spinner while buffering, and the controls (added or
// removed, never animated). Every size follows the height of the screen.
FocusScope {
    id: root
    objectName: "catchupPlayerScreen"
    required property CatchupPlayerScreenModel model
    property bool navigationScope: true
    readonly property real unit: height
    readonly property real margin: unit * 0.03
    readonly property real titleSize: unit * 0.04

    focus: true
    Component.onCompleted: keyTarget.forceActiveFocus()

    Rectangle { anchors.fill: parent; color: Theme.black }

    LiveVideoView {
        objectName: "catchupVideo"
        anchors.fill: parent
        proxy: root.model.proxy
    }

    Item {
        id: keyTarget
        objectName: "catchupPlayerKeys"
        anchors.fill: parent
        focus: true
        Keys.onPressed: (event) => { event.accepted = root.model.key(event.key, event.modifiers) }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.model.clicked()
    }

    Spinner {
        objectName: "bufferingSpinner"
        visible: root.model.buffering
        anchors.centerIn: parent
        width: root.unit * 0.08; height: width
        color: Theme.primary
        thickness: 4
    }

    Item {
        objectName: "catchupControls"
        anchors.fill: parent
        visible: root.model.controlsVisible

        Rectangle {
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: root.unit * 0.22
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.alpha(Theme.black, 0.85) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: root.unit * 0.22
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Theme.alpha(Theme.black, 0.85) }
            }
        }

        // Top row: back, badge, title over channel and time range.
        Item {
            anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: root.margin; rightMargin: root.margin; topMargin: root.margin * 0.8 }
            height: root.titleSize * 2.4
            IconButton {
                focusable: false
                id: backButton
                objectName: "backButton"
                icon: "arrow_back"
                size: root.unit * 0.06
                anchors.verticalCenter: parent.verticalCenter
                onClicked: root.model.close()
            }
            Rectangle {
                id: badge
                anchors { left: backButton.right; leftMargin: root.margin * 0.6; verticalCenter: parent.verticalCenter }
                width: badgeText.implicitWidth + root.titleSize * 0.6
                height: badgeText.implicitHeight + root.titleSize * 0.3
                radius: height * 0.25
                color: Theme.primary
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: "⏮ CATCH-UP"
                    color: Theme.white
                    font.family: Theme.fontFamily
                    font.bold: true
                    font.pixelSize: root.titleSize * 0.6
                }
            }
            Column {
                anchors { left: badge.right; leftMargin: root.margin * 0.6; right: formatButton.left; rightMargin: root.margin * 0.6; verticalCenter: parent.verticalCenter }
                Text {
                    objectName: "programmeTitle"
                    width: parent.width
                    text: root.model.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.white
                    font.family: Theme.fontFamily
                    font.bold: true
                    font.pixelSize: root.titleSize
                }
                Text {
                    objectName: "programmeSubtitle"
                    width: parent.width
                    text: root.model.channelName + " • " + root.model.timeRange
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.dimText
                    font.family: Theme.fontFamily
                    font.pixelSize: root.titleSize * 0.65
                }
            }
            IconButton {
                focusable: false
                id: formatButton
                objectName: "catchupFormat"
                icon: "aspect_ratio"
                size: root.unit * 0.06
                tip: root.model.pictureFormat.label
                anchors { right: tracksButton.left; rightMargin: root.margin * 0.4; verticalCenter: parent.verticalCenter }
                onClicked: root.model.pictureFormat.cycle()
            }
            IconButton {
                focusable: false
                id: tracksButton
                objectName: "catchupTracks"
                icon: "subtitles"
                size: root.unit * 0.06
                tip: root.model.tracks.title
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                onClicked: root.model.tracks.show()
            }
        }

        // Centre row: 10 s back, play/pause, 10 s forward.
        Row {
            anchors.centerIn: parent
            spacing: root.unit * 0.05
            IconButton {
                focusable: false
                objectName: "stepBackButton"
                onPressedChanged: root.model.setPointerHeld(pressed)
                icon: "replay_10"
                size: root.unit * 0.07
                anchors.verticalCenter: parent.verticalCenter
                onClicked: root.model.step(-1)
            }
            IconButton {
                focusable: false
                objectName: "playPauseButton"
                icon: root.model.playing ? "pause" : "play_arrow"
                size: root.unit * 0.10
                iconSize: root.unit * 0.06
                fill: Theme.primary
                anchors.verticalCenter: parent.verticalCenter
                onClicked: root.model.togglePlay()
            }
            IconButton {
                focusable: false
                objectName: "stepForwardButton"
                onPressedChanged: root.model.setPointerHeld(pressed)
                icon: "forward_10"
                size: root.unit * 0.07
                anchors.verticalCenter: parent.verticalCenter
                onClicked: root.model.step(1)
            }
        }

        // Bottom: position, slider, duration.
        Item {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: root.margin; rightMargin: root.margin; bottomMargin: root.margin }
            height: root.titleSize * 1.2
            Text {
                id: positionText
                objectName: "positionText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.positionText
                color: Theme.white
                font.family: Theme.fontFamily
                font.pixelSize: root.titleSize * 0.6
            }
            Text {
                id: durationText
                objectName: "durationText"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                text: root.model.durationText
                color: Theme.white
                font.family: Theme.fontFamily
                font.pixelSize: root.titleSize * 0.6
            }
            Item {
                id: slider
                objectName: "positionSlider"
                anchors { left: positionText.right; right: durationText.left; leftMargin: root.margin * 0.5; rightMargin: root.margin * 0.5; verticalCenter: parent.verticalCenter }
                height: parent.height
                readonly property real value: dragArea.pressed ? dragArea.dragValue : root.model.sliderValue
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width; height: Math.max(3, root.unit * 0.005); radius: height / 2
                    color: Theme.alpha(Theme.white, 0.3)
                    Rectangle { width: parent.width * slider.value; height: parent.height; radius: parent.radius; color: Theme.primary }
                }
                Rectangle {
                    x: slider.width * slider.value - width / 2
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(10, root.unit * 0.018); height: width; radius: width / 2
                    color: Theme.primary
                }
                MouseArea {
                    id: dragArea
                    property real dragValue: 0
                    anchors.fill: parent
                    function valueAt(x) { return Math.max(0, Math.min(1, x / width)) }
                    onPressed: (mouse) => { dragValue = valueAt(mouse.x) }
                    onPositionChanged: (mouse) => { dragValue = valueAt(mouse.x) }
                    onReleased: (mouse) => root.model.sliderMoved(valueAt(mouse.x))
                    onPressedChanged: root.model.setPointerHeld(pressed)
                }
            }
        }
    }

    PictureFormatToast { control: root.model.pictureFormat }
    TracksPanel { model: root.model.tracks }
}
