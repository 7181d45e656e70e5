import QtQuick
import Velkaran.Ui
import Velkaran.Features.Catchup

// One programme of the day: times, title and description, and at the right "AO VIVO", "Ver" or a clock.
TvCard {
    id: row
    required property int index
    required property string startText
    required property string stopText
    required property string title
    required property string description
    required property int kind
    readonly property bool ended: kind === CatchupGuide.Ended
    readonly property bool live: kind === CatchupGuide.Live
    signal activated(int index)

    borderRadius: 10
    onTap: if (row.ended) row.activated(row.index)

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: row.live ? Theme.alpha(Theme.primary, 0.16) : Theme.alpha(Theme.white, 0.04)
        border.width: row.live ? 1 : 0
        border.color: Theme.primary
    }
    Column {
        id: times
        x: 14
        width: row.height * 1.1
        anchors.verticalCenter: parent.verticalCenter
        Text {
            text: row.startText
            color: row.ended ? Theme.primary : Theme.white
            font.family: Theme.fontFamily
            font.bold: true
            font.pixelSize: Math.max(12, row.height * 0.24)
        }
        Text {
            text: row.stopText
            color: Theme.dimText
            font.family: Theme.fontFamily
            font.pixelSize: Math.max(10, row.height * 0.2)
        }
    }
    Column {
        anchors { left: times.right; leftMargin: 12; right: trailing.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
        spacing: 2
        Text {
            width: parent.width
            text: row.title
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.white
            font.family: Theme.fontFamily
            font.bold: true
            font.pixelSize: Math.max(12, row.height * 0.24)
        }
        Text {
            visible: row.description !== ""
            width: parent.width
            text: row.description
            elide: Text.ElideRight
            wrapMode: Text.Wrap
            maximumLineCount: 2
            color: Theme.dimText
            font.family: Theme.fontFamily
            font.pixelSize: Math.max(10, row.height * 0.18)
        }
    }
    Item {
        id: trailing
        anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
        width: Math.max(liveBadge.width, watch.width, clock.width)
        height: row.height * 0.5
        Rectangle {
            id: liveBadge
            visible: row.live
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            width: liveText.implicitWidth + 16
            height: liveText.implicitHeight + 8
            radius: 6
            color: Theme.primary
            Text {
                id: liveText
                anchors.centerIn: parent
                text: "AO VIVO"
                color: Theme.white
                font.family: Theme.fontFamily
                font.bold: true
                font.pixelSize: Math.max(10, row.height * 0.18)
            }
        }
        Row {
            id: watch
            visible: row.ended
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            spacing: 4
            Icon { name: "play_arrow"; size: row.height * 0.36; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: "Ver"
                color: Theme.primary
                font.family: Theme.fontFamily
                font.bold: true
                font.pixelSize: Math.max(12, row.height * 0.22)
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Icon {
            id: clock
            visible: !row.live && !row.ended
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            name: "schedule"
            size: row.height * 0.36
            color: Theme.dimText
        }
    }
}
