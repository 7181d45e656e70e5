import QtQuick
import Qt5Compat.GraphicalEffects
import Velkaran.Ui
import Velkaran.Features.LiveTv

// The full-screen channel strip: 92 high along the bottom, 88 per item, with the strip cursor.
Item {
    id: strip
    required property LiveFullscreen controller
    readonly property real itemStride: 88
    height: 92

    function scrollTo(i) {
        const target = Math.max(0, Math.min(i * itemStride - strip.width / 2 + itemStride / 2,
                                            Math.max(0, list.contentWidth - list.width)))
        scroller.stop()
        scroller.to = target - list.originX
        scroller.start()
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: Theme.alpha(Theme.black, 0.85) }
        }
    }
    ListView {
        id: list
        objectName: "channelStrip"
        anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
        orientation: ListView.Horizontal
        model: strip.controller.strip
        clip: true
        interactive: true
        boundsBehavior: Flickable.StopAtBounds
        delegate: Item {
            id: cell
            required property int index
            required property string name
            required property string logo
            required property bool selected
            readonly property bool underCursor: strip.controller.stripOpen && strip.controller.stripCursor === index
            width: strip.itemStride
            height: list.height
            RectangularGlow {
                anchors.fill: box
                visible: cell.underCursor
                glowRadius: 8
                spread: 0.2
                cornerRadius: 10
                color: Theme.primary
                opacity: 0.6
            }
            Rectangle {
                id: box
                x: 4
                width: 80
                height: parent.height - 12
                anchors.verticalCenter: parent.verticalCenter
                radius: 8
                color: cell.selected ? Theme.alpha(Theme.primary, 0.25) : Theme.alpha(Theme.white, 0.06)
                border.width: cell.underCursor ? 3 : (cell.selected ? 1.5 : 0)
                border.color: Theme.primary
                Column {
                    anchors.centerIn: parent
                    spacing: 4
                    ChannelLogo { anchors.horizontalCenter: parent.horizontalCenter; url: cell.logo; size: 36; isSelected: cell.selected }
                    Text {
                        width: 72
                        text: cell.name
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.white
                        font.family: Theme.fontFamily
                        font.pointSize: 10
                    }
                }
                MouseArea { anchors.fill: parent; onClicked: strip.controller.stripClicked(cell.index) }
            }
        }
        NumberAnimation on contentX {
            id: scroller
            running: false
            duration: 250
            easing.type: Easing.OutCubic
        }
    }
}
