import QtQuick
import Velkaran.Ui

// One channel of the sidebar: language header (kid list), logo, name, and the favourite star.
FocusScope {
    id: row
    required property int index
    required property var streamId
    required property string name
    required property string logo
    required property bool favorite
    required property bool selected
    required property bool moving
    required property string header
    property bool reorderMode: false
    property real rowHeight: 56
    property alias card: card
    signal activated(int index)
    signal longPressed(int index)
    signal starClicked(int index)
    signal cardKey(var event, int index)

    height: (header !== "" ? headerText.height + 6 : 0) + rowHeight
    focus: true

    Text {
        id: headerText
        visible: row.header !== ""
        height: visible ? Math.ceil(font.pixelSize * 1.5) : 0
        text: row.header
        color: Theme.dimText
        font.family: Theme.fontFamily
        font.pixelSize: Math.max(11, row.rowHeight * 0.22)
        font.bold: true
        x: 6
        y: 2
    }

    TvCard {
        id: card
        objectName: "channel_" + row.streamId
        y: row.header !== "" ? headerText.height + 6 : 0
        width: row.width
        height: row.rowHeight
        focus: true
        borderRadius: 10
        onTap: row.activated(row.index)
        onLongPress: row.longPressed(row.index)
        onKeyEvent: (event) => row.cardKey(event, row.index)

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: row.moving ? Theme.alpha(Theme.amber, 0.18)
                              : (row.selected ? Theme.alpha(Theme.primary, 0.16) : "transparent")
            border.width: row.moving ? 2 : (row.selected ? 1 : 0)
            border.color: row.moving ? Theme.amber : Theme.primary
        }
        Row {
            id: lead
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Rectangle {
                visible: row.selected && !row.moving
                width: 6; height: 6; radius: 3
                color: Theme.primary
                anchors.verticalCenter: parent.verticalCenter
            }
            Icon {
                visible: row.moving
                name: "swap_vert"
                color: Theme.amber
                size: row.rowHeight * 0.4
                anchors.verticalCenter: parent.verticalCenter
            }
            ChannelLogo {
                url: row.logo
                size: row.rowHeight * 0.72
                isFavorite: row.favorite
                isSelected: row.selected
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Text {
            objectName: "channelName_" + row.streamId
            anchors { left: lead.right; leftMargin: 10; right: parent.right; rightMargin: star.width + 14; verticalCenter: parent.verticalCenter }
            text: row.name
            elide: Text.ElideRight
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            color: row.selected ? Theme.primary : Theme.white
            font.family: Theme.fontFamily
            font.pixelSize: Math.max(12, row.rowHeight * 0.26)
            font.bold: row.selected
        }
    }

    // Over the tile rather than inside it: the tile's own mouse area would take the click and play
    // the channel.
    Item {
        id: star
        objectName: "star_" + row.streamId
        width: row.rowHeight * 0.6
        height: width
        x: card.x + card.width - width - 8
        y: card.y + (card.height - height) / 2
        visible: !row.reorderMode || (row.favorite && !row.moving)
        Icon {
            anchors.centerIn: parent
            name: row.favorite ? "star" : "star_border"
            color: row.favorite ? Theme.amber : Theme.dimText
            size: parent.width * 0.8
        }
        MouseArea {
            anchors.fill: parent
            enabled: !row.reorderMode
            onClicked: row.starClicked(row.index)
        }
    }
}
