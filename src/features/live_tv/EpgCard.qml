import QtQuick
import Velkaran.Ui

// One card of the programme strip: previous (dimmed), current (red, AO VIVO, progress), next.
Rectangle {
    id: card
    property var entry: ({})
    readonly property string kind: entry.kind || ""
    readonly property bool current: kind === "current"

    radius: 12
    color: current ? Theme.alpha(Theme.primary, 0.12) : Theme.alpha(Theme.white, 0.04)
    border.width: current ? 1.5 : 0
    border.color: Theme.primary
    clip: true

    Item {
        id: top
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
        height: Math.max(label.height, badge.height)
        Text {
            id: label
            visible: !card.current
            text: card.entry.label || ""
            font.family: Theme.fontFamily
            font.pixelSize: Math.max(10, card.height * 0.09)
            font.capitalization: Font.AllUppercase
            font.letterSpacing: 1.6
            font.bold: true
            color: Theme.dimText
        }
        Rectangle {
            id: badge
            visible: card.current
            width: badgeText.implicitWidth + 12
            height: badgeText.implicitHeight + 4
            radius: 4
            color: Theme.primary
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: card.entry.label || ""
                color: Theme.white
                font.family: Theme.fontFamily
                font.bold: true
                font.pixelSize: Math.max(10, card.height * 0.08)
            }
        }
        Text {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: card.entry.time || ""
            color: Theme.dimText
            font.family: Theme.fontFamily
            font.pixelSize: Math.max(10, card.height * 0.09)
        }
    }
    Text {
        anchors { left: parent.left; right: parent.right; top: top.bottom; margins: 12; topMargin: 8 }
        text: card.entry.title || "—"
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        color: card.kind === "previous" ? Theme.dimText : Theme.white
        font.family: Theme.fontFamily
        font.pixelSize: Math.max(12, card.height * 0.14)
        font.bold: card.current
    }
    Rectangle {
        visible: card.current && card.entry.hasEntry === true
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 12 }
        height: 3
        radius: 1.5
        color: Theme.alpha(Theme.white, 0.12)
        Rectangle {
            width: parent.width * Math.max(0, Math.min(1, card.entry.progress || 0))
            height: parent.height
            radius: parent.radius
            color: Theme.primary
        }
    }
}
