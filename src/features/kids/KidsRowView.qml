import QtQuick
import Velkaran.Ui
import Velkaran.Features.Kids

// One row of the kids home: the heading, then its tiles side by side. Left and Right move along the
// row; Up and Down leave it to the window's directional focus.
FocusScope {
    id: row
    required property KidsRow entry
    required property real tileWidth
    signal activated(int kind, int index)
    signal tileFocused()
    // Up (-1) or Down (+1) out of the row; the screen answers whether another row took the focus.
    signal leaveRequested(int step, var answer)

    // The focus on this row's current tile.
    function enter() { tiles.forceActiveFocus() }

    Keys.onUpPressed: (event) => { const answer = { taken: false }; row.leaveRequested(-1, answer); event.accepted = answer.taken }
    Keys.onDownPressed: (event) => { const answer = { taken: false }; row.leaveRequested(1, answer); event.accepted = answer.taken }

    // The row object goes with its screen a moment before this view does.
    readonly property bool live: entry !== null
    readonly property real imageHeight: tileWidth * (live ? entry.heightFactor : 1)
    readonly property real headingSize: Math.max(16, tileWidth * 0.11)
    height: heading.height + 12 + tiles.height

    Row {
        id: heading
        spacing: 10
        Icon {
            name: row.live ? row.entry.symbol : ""
            color: row.live ? row.entry.accent : Theme.white
            size: row.headingSize * 1.3
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: row.live ? row.entry.title : ""
            color: Theme.white
            font.family: Theme.fontFamily
            font.pixelSize: row.headingSize
            font.bold: true
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    ListView {
        id: tiles
        objectName: row.live ? "kidsRow_" + row.entry.key : ""
        anchors { top: heading.bottom; topMargin: 12; left: parent.left; right: parent.right }
        height: row.imageHeight + 3 + 6 + row.headingSize * 2.4
        orientation: ListView.Horizontal
        spacing: 14
        clip: true
        focus: true
        highlightFollowsCurrentItem: false
        // Keeps the current tile in view while moving along the row.
        preferredHighlightBegin: 0
        preferredHighlightEnd: width
        highlightRangeMode: ListView.ApplyRange
        model: row.live ? row.entry.tiles : null
        delegate: KidsPosterCard {
            required property int index
            required property string title
            required property string secondLine
            required property string image
            required property bool contain
            required property color accent
            objectName: row.live ? "kids_" + row.entry.key + "_" + index : ""
            tileWidth: row.tileWidth
            imageHeight: row.imageHeight
            tileColour: accent
            picture: image
            fitWhole: contain
            caption: title
            secondCaption: secondLine
            focus: ListView.isCurrentItem
            onTap: if (row.live) row.activated(row.entry.kind, index)
            onActiveFocusChanged: if (activeFocus) { ListView.view.currentIndex = index; row.tileFocused() }
        }
    }
}
