import QtQuick
import Qt5Compat.GraphicalEffects
import Velkaran.Ui
import Velkaran.Features.Radio

// The now-playing panel: an invitation while nothing was chosen; otherwise the artwork, the name,
// the status and the three round buttons (favourite, play/pause, next).
Item {
    id: panel
    required property RadioScreen screen
    readonly property RadioPlayback playback: screen.playback

    Column {
        visible: !panel.playback.hasStation
        anchors.centerIn: parent
        spacing: 10
        Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "radio"; size: 72; color: Theme.dimText }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Selecciona uma estação"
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

    // Made when the first station is chosen, so that play/pause takes the focus then.
    Loader {
        active: panel.playback.hasStation
        anchors.fill: parent
        sourceComponent: Item {
            Column {
                anchors.centerIn: parent
                width: parent.width * 0.8
                spacing: Math.max(12, panel.height * 0.03)

                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: panel.height * 0.28
                    height: width
                    RectangularGlow {
                        anchors.fill: parent
                        glowRadius: 18
                        spread: 0.15
                        cornerRadius: artFrame.radius + glowRadius
                        color: Theme.alpha(Theme.primary, 0.45)
                    }
                    Rectangle {
                        id: artFrame
                        objectName: "nowPlayingArt"
                        anchors.fill: parent
                        radius: width * 0.12
                        color: Theme.surface
                        border.color: Theme.primary
                        border.width: 3
                        clip: true
                        StationArt {
                            anchors.fill: parent
                            anchors.margins: parent.width * 0.1
                            url: panel.playback.stationArt
                            iconColor: Theme.primary
                        }
                    }
                }

                Text {
                    objectName: "nowPlayingName"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: panel.playback.stationName
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: Theme.white
                    font.family: Theme.fontFamily
                    font.bold: true
                    font.pixelSize: Math.max(20, panel.height * 0.045)
                }

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 8
                    readonly property int status: panel.playback.status
                    readonly property bool failing: status === RadioPlayback.Reconnecting || status === RadioPlayback.Failed
                    Icon {
                        visible: parent.failing
                        name: "wifi_off"
                        color: Theme.errorRed
                        size: 20
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Spinner {
                        visible: parent.status === RadioPlayback.Loading
                        width: 16; height: 16
                        color: Theme.primary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    RadioWave {
                        visible: !parent.failing && parent.status !== RadioPlayback.Loading
                        playing: parent.status === RadioPlayback.Playing
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        objectName: "nowPlayingStatus"
                        text: panel.playback.statusText
                        color: parent.failing ? Theme.errorRed
                               : (parent.status === RadioPlayback.Playing ? Theme.green : Theme.dimText)
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 28
                    readonly property real base: Math.max(56, panel.height * 0.08)
                    IconButton {
                        objectName: "radioFavorite"
                        size: parent.base
                        iconSize: size * 0.5
                        fill: Theme.alpha(Theme.white, 0.08)
                        anchors.verticalCenter: parent.verticalCenter
                        icon: panel.screen.currentFavorite ? "star" : "star_border"
                        iconColor: panel.screen.currentFavorite ? Theme.amber : Theme.dimText
                        onClicked: panel.screen.toggleCurrentFavorite()
                    }
                    IconButton {
                        objectName: "radioPlayPause"
                        size: parent.base * 1.4
                        anchors.verticalCenter: parent.verticalCenter
                        autofocus: true
                        icon: panel.playback.playing ? "pause" : "play_arrow"
                        fill: Theme.primary
                        iconSize: size * 0.55
                        onClicked: panel.screen.togglePlayPause()
                    }
                    IconButton {
                        objectName: "radioNext"
                        size: parent.base
                        iconSize: size * 0.5
                        fill: Theme.alpha(Theme.white, 0.08)
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "skip_next"
                        onClicked: panel.screen.playNext()
                    }
                }
            }
        }
    }
}
