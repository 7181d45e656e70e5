import QtQuick
import Velkaran.Ui

// One episode of the season overlay: "EP n" chip (with a play icon on the playing one), the title in
// up to three lines; the playing episode asks for the focus.
TvCard {
    id: tile
    required property int index
    required property int number
    required property string title
    required property bool current
    signal chosen(int index)

    objectName: "episode_tile_" + index
    width: 180
    borderRadius: 10
    focusColor: Theme.primary
    isSelected: current
    onTap: tile.chosen(tile.index)
    // Held OK repeats the action, as a remote's button does.
    onKeyEvent: (event) => {
        if (event.isAutoRepeat && !event.isRelease && event.action === KeyMap.Activate) {
            tile.chosen(tile.index)
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: tile.current ? Theme.alpha(Theme.primary, 0.15) : Theme.alpha(Theme.white, 0.06)
        border.width: tile.activeFocus ? 0 : (tile.current ? 0 : 1)
        border.color: Theme.alpha(Theme.white, 0.12)
    }
    Column {
        anchors { fill: parent; margins: 10 }
        spacing: 6
        Row {
            spacing: 6
            Rectangle {
                width: chip.implicitWidth + 12
                height: chip.implicitHeight + 4
                radius: 4
                color: tile.current ? Theme.primary : Theme.alpha(Theme.white, 0.12)
                Text {
                    id: chip
                    anchors.centerIn: parent
                    text: "EP " + tile.number
                    color: Theme.white
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.bold: true
                }
            }
            Icon {
                visible: tile.current
                name: "play_arrow"
                size: 18
                color: Theme.primary
            }
        }
        Text {
            width: parent.width
            text: tile.title
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            color: Theme.white
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: tile.current ? Font.DemiBold : Font.Normal
        }
    }
}
