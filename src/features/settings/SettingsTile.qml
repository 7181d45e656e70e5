import QtQuick
import Velkaran.Ui

// One item of the settings: tinted icon, title, subtitle of at most two lines, and a badge, a
// display-only switch or a chevron. Tutorial cards add their tip in a small box.
TvCard {
    id: tile
    required property int index
    required property string itemId
    required property string icon
    required property color tint
    required property string title
    required property string subtitle
    required property string trailing
    required property string badge
    required property color badgeColor
    required property bool on
    required property string tip
    property real unit: 10
    signal activated(int index)

    objectName: "settingsItem_" + itemId
    borderRadius: 12
    implicitHeight: body.implicitHeight + unit * 2.4
    onTap: tile.activated(tile.index)

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.alpha(Theme.white, 0.05)
    }
    Rectangle {
        id: iconBox
        x: tile.unit * 1.2
        y: tile.unit * 1.2
        width: tile.unit * 4
        height: width
        radius: 10
        color: Theme.alpha(tile.tint, 0.18)
        Icon { anchors.centerIn: parent; name: tile.icon; size: parent.width * 0.6; color: tile.tint }
    }
    Column {
        id: body
        anchors { left: iconBox.right; leftMargin: tile.unit * 1.2; right: side.left; rightMargin: tile.unit }
        y: tile.unit * 1.2
        spacing: tile.unit * 0.4
        Text {
            width: parent.width
            text: tile.title
            elide: Text.ElideRight
            color: Theme.white
            font.family: Theme.fontFamily
            font.pixelSize: tile.unit * 1.7
            font.bold: true
        }
        Text {
            width: parent.width
            text: tile.subtitle
            wrapMode: Text.WordWrap
            maximumLineCount: tile.tip === "" ? 2 : 8
            elide: Text.ElideRight
            color: Theme.dimText
            font.family: Theme.fontFamily
            font.pixelSize: tile.unit * 1.35
            visible: text.length > 0
        }
        Rectangle {
            visible: tile.tip !== ""
            width: parent.width
            height: tipRow.implicitHeight + tile.unit
            radius: 8
            color: Theme.alpha(Theme.amber, 0.10)
            Row {
                id: tipRow
                x: tile.unit * 0.6
                anchors.verticalCenter: parent.verticalCenter
                spacing: tile.unit * 0.6
                Icon { name: "lightbulb_outline"; size: tile.unit * 1.6; color: Theme.amber }
                Text {
                    width: tile.width - iconBox.width - tile.unit * 8
                    text: tile.tip
                    wrapMode: Text.WordWrap
                    color: Theme.hintText
                    font.family: Theme.fontFamily
                    font.pixelSize: tile.unit * 1.25
                }
            }
        }
    }
    Item {
        id: side
        anchors { right: parent.right; rightMargin: tile.unit * 1.2; verticalCenter: parent.verticalCenter }
        width: tile.trailing === "" ? 0 : Math.max(badgeBox.width, tile.unit * 5)
        height: tile.unit * 3
        Rectangle {
            id: badgeBox
            objectName: "badge"
            visible: tile.trailing === "badge"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            width: badgeText.implicitWidth + tile.unit * 1.6
            height: tile.unit * 2.6
            radius: height / 2
            color: Theme.alpha(tile.badgeColor, 0.2)
            border.color: tile.badgeColor
            border.width: 1
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: tile.badge
                color: tile.badgeColor
                font.family: Theme.fontFamily
                font.pixelSize: tile.unit * 1.25
                font.bold: true
            }
        }
        // Shows the state only; the tile acts.
        Rectangle {
            visible: tile.trailing === "switch"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            width: tile.unit * 4.4
            height: tile.unit * 2.4
            radius: height / 2
            color: tile.on ? Theme.alpha(tile.tint, 0.6) : Theme.neutralButton
            Rectangle {
                width: parent.height - 6
                height: width
                radius: width / 2
                y: 3
                x: tile.on ? parent.width - width - 3 : 3
                color: tile.on ? tile.tint : Theme.dimText
            }
        }
        Icon {
            visible: tile.trailing === "chevron"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            name: "chevron_right"
            size: tile.unit * 2.6
            color: Theme.dimText
        }
    }
}
