import QtQuick
import Velkaran.Ui
import Velkaran.Features.LiveTv

// The mini player's controls: window drag, double click back, wheel zap, top bar, volume bar and the
// channel list. Behaviour is in MiniChromeModel.
Item {
    id: chrome
    objectName: "miniChrome"
    required property MiniChromeModel model
    readonly property MiniChromeModel chromeModel: model

    Connections {
        target: chrome.chromeModel
        function onCentreListRequested() {
            const offset = chrome.chromeModel.centredOffset(channelList.height, Math.max(0, channelList.contentHeight - channelList.height))
            if (offset >= 0)
                channelList.contentY = offset + channelList.originY
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        property point pressAt
        onEntered: chromeModel.pointerMoved()
        onPositionChanged: (mouse) => {
            chromeModel.pointerMoved()
            if (pressed && (Math.abs(mouse.x - pressAt.x) > 4 || Math.abs(mouse.y - pressAt.y) > 4))
                chromeModel.dragStarted()
        }
        onPressed: (mouse) => pressAt = Qt.point(mouse.x, mouse.y)
        onDoubleClicked: chromeModel.doubleClicked()
        onWheel: (wheel) => chromeModel.wheel(wheel.angleDelta)
    }
    // The buttons take the hover events of the area above; this sees the pointer over them too.
    HoverHandler {
        objectName: "miniHover"
        onPointChanged: chromeModel.pointerMoved()
    }

    Item {
        id: topBar
        objectName: "miniTopBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 40
        opacity: chromeModel.chromeVisible ? 1 : 0
        enabled: chromeModel.chromeVisible
        Behavior on opacity { NumberAnimation { duration: 200 } }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.alpha(Theme.black, 0.75) }
                GradientStop { position: 1; color: Theme.alpha(Theme.black, 0.2) }
            }
        }
        Icon { x: 8; anchors.verticalCenter: parent.verticalCenter; name: "drag_indicator"; size: 20; color: Theme.softText }
        Row {
            anchors { right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter }
            spacing: 2
            IconButton {
                flat: true; focusable: false; size: 32; iconSize: 20
                objectName: "miniListButton"
                visible: chromeModel.hasSource
                icon: chromeModel.listShown ? "playlist_remove" : "playlist_play"
                onClicked: chromeModel.toggleList()
            }
            IconButton { flat: true; focusable: false; size: 32; iconSize: 20; objectName: "miniUpButton"; visible: chromeModel.hasZap; icon: "keyboard_arrow_up"; onClicked: chromeModel.previousChannel() }
            IconButton { flat: true; focusable: false; size: 32; iconSize: 20; objectName: "miniDownButton"; visible: chromeModel.hasZap; icon: "keyboard_arrow_down"; onClicked: chromeModel.nextChannel() }
            IconButton {
                flat: true; focusable: false; size: 32; iconSize: 20
                objectName: "miniPinButton"
                icon: "push_pin"
                iconColor: chromeModel.onTop ? Theme.lightBlue : Theme.white
                // The icon font has filled glyphs only; the pin's outlined form is drawn from the same outline.
                outlinePath: chromeModel.onTop ? "" : "M16 9V4h1a1 1 0 0 0 0-2H7a1 1 0 0 0 0 2h1v5a3 3 0 0 1-3 3v2h5.97v7l1 1 1-1v-7H19v-2a3 3 0 0 1-3-3z"
                onClicked: chromeModel.toggleOnTop()
            }
            IconButton { flat: true; focusable: false; size: 32; iconSize: 20; objectName: "miniOpenButton"; icon: "open_in_full"; onClicked: chromeModel.openFull() }
            IconButton { flat: true; focusable: false; size: 32; iconSize: 20; objectName: "miniCloseButton"; icon: "close"; onClicked: chromeModel.close() }
        }
    }

    Item {
        id: volumeBar
        objectName: "miniVolumeBar"
        anchors { left: parent.left; bottom: parent.bottom; leftMargin: 6 }
        height: 40
        width: volumeRow.implicitWidth + 12
        opacity: chromeModel.chromeVisible ? 1 : 0
        enabled: chromeModel.chromeVisible
        Behavior on opacity { NumberAnimation { duration: 200 } }
        Rectangle { anchors.fill: parent; radius: 8; color: Theme.alpha(Theme.black, 0.55) }
        Row {
            id: volumeRow
            anchors.centerIn: parent
            spacing: 4
            IconButton { flat: true; focusable: false; size: 32; iconSize: 20; icon: chromeModel.muteIcon; onClicked: chromeModel.toggleMute() }
            Item {
                id: slider
                objectName: "miniVolumeSlider"
                width: 110
                height: 24
                anchors.verticalCenter: parent.verticalCenter
                Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 3; radius: 1.5; color: Theme.alpha(Theme.white, 0.3) }
                Rectangle { anchors.verticalCenter: parent.verticalCenter; width: chromeModel.fillWidth; height: 3; radius: 1.5; color: Theme.white }
                Rectangle {
                    x: chromeModel.knobX
                    anchors.verticalCenter: parent.verticalCenter
                    width: 12; height: 12; radius: 6
                    color: Theme.white
                }
                MouseArea {
                    anchors.fill: parent
                    preventStealing: true
                    onPressed: (mouse) => chromeModel.sliderAt(mouse.x)
                    onPositionChanged: (mouse) => { if (pressed) chromeModel.sliderAt(mouse.x) }
                    onReleased: chromeModel.sliderReleased()
                    onCanceled: chromeModel.sliderReleased()
                }
            }
        }
    }

    Rectangle {
        id: listPanel
        objectName: "miniChannelList"
        visible: chromeModel.hasSource && chromeModel.listShown
        anchors { right: parent.right; top: topBar.bottom; bottom: parent.bottom }
        width: chromeModel.listWidth(chrome.width)
        color: Theme.miniListPanel
        ListView {
            id: channelList
            anchors.fill: parent
            clip: true
            model: chromeModel.channels
            delegate: Rectangle {
                id: rowItem
                required property int index
                required property int channelId
                required property string name
                required property string logo
                required property bool current
                required property string nowPlaying
                width: channelList.width
                height: 48
                color: current ? Theme.alpha(Theme.primary, 0.18) : "transparent"
                Component.onCompleted: chromeModel.requestNowPlaying(index)
                Component.onDestruction: if (chrome.chromeModel) chrome.chromeModel.releaseNowPlaying(channelId)
                Item {
                    id: logoBox
                    x: 8
                    width: 36; height: 26
                    anchors.verticalCenter: parent.verticalCenter
                    Image {
                        id: logoImage
                        anchors.fill: parent
                        source: rowItem.logo
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        visible: status === Image.Ready
                    }
                    Icon {
                        anchors.centerIn: parent
                        visible: rowItem.logo === "" || logoImage.status === Image.Error
                        name: "tv"; size: 20; color: Theme.dimText
                    }
                }
                Column {
                    anchors { left: logoBox.right; leftMargin: 8; right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    Text {
                        width: parent.width
                        text: rowItem.name
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: rowItem.current ? Theme.white : Theme.mutedText
                        font.family: Theme.fontFamily
                        font.bold: rowItem.current
                        font.pixelSize: 13
                    }
                    Text {
                        width: parent.width
                        visible: rowItem.nowPlaying !== ""
                        text: rowItem.nowPlaying
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.dimText
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                    }
                }
                MouseArea { anchors.fill: parent; onClicked: chromeModel.chooseChannel(rowItem.index) }
            }
        }
    }
}
