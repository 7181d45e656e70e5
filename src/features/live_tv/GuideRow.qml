import QtQuick
import Velkaran.Ui
import Velkaran.Features.LiveTv

// One channel of the programme grid: its logo and name, then its programmes laid on time.
Item {
    id: row
    required property int index
    required property var streamId
    required property string name
    required property string logo
    required property bool archive
    required property var cells
    required property int focusedIndex
    property real channelWidth: 160
    property real viewOffset: 0
    property real pixelsPerSec: 0.01

    // A click `offset` seconds along the time axis.
    signal clicked(int row, real offset)

    objectName: "guideRow_" + streamId

    Rectangle {
        width: row.channelWidth - 4
        height: row.height - 4
        y: 2
        radius: 8
        color: row.focusedIndex !== -2 ? Theme.alpha(Theme.primary, 0.16) : Theme.sidebar
        // A plain picture: a row is made on every step down the list, so it stays light.
        Image {
            id: logoBadge
            width: row.height * 0.62
            height: width
            anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
            source: row.logo
            sourceSize.width: width * 2
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            Icon {
                anchors.centerIn: parent
                visible: row.logo === "" || logoBadge.status === Image.Error
                name: "tv"
                size: parent.width * 0.7
                color: row.focusedIndex !== -2 ? Theme.primary : Theme.dimText
            }
        }
        Text {
            anchors { left: logoBadge.right; leftMargin: 8; right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter }
            text: row.name
            elide: Text.ElideRight
            maximumLineCount: 1
            color: row.focusedIndex !== -2 ? Theme.white : Theme.softText
            font.family: Theme.fontFamily
            font.bold: row.focusedIndex !== -2
            font.pixelSize: row.height * 0.28
        }
        Icon {
            visible: row.archive
            name: "history"
            size: row.height * 0.3
            color: Theme.dimText
            anchors { right: parent.right; rightMargin: 4; top: parent.top; topMargin: 2 }
        }
    }

    // All programmes in one painted item: a row coming into view makes no item per programme.
    GuideLane {
        objectName: "guideLane"
        x: row.channelWidth
        width: row.width - row.channelWidth
        height: row.height
        cells: row.cells
        focusedIndex: row.focusedIndex
        viewOffset: row.viewOffset
        pixelsPerSec: row.pixelsPerSec
        fontFamily: Theme.fontFamily
        fontPixelSize: row.height * 0.27
        liveFill: Theme.alpha(Theme.primary, 0.22)
        endedFill: Theme.alpha(Theme.white, 0.04)
        laterFill: Theme.alpha(Theme.white, 0.09)
        textColor: Theme.white
        endedTextColor: Theme.dimText
        MouseArea {
            anchors.fill: parent
            onClicked: (mouse) => row.clicked(row.index, row.viewOffset + mouse.x / row.pixelsPerSec)
        }
    }
}
