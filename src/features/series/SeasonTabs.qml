import QtQuick
import Velkaran.Ui

// The season tabs, scrollable sideways; the selected one in the accent colour. The row is the edge of
// its section: Right on the last tab and Left on the first stay; Down is the view's (to its first row).
Flickable {
    id: tabs
    property var labels: []
    property int selected: 0
    // Where Up from the first episode row goes.
    function focusSelected() {
        const tab = tabRepeater.itemAt(Math.min(tabs.selected, tabRepeater.count - 1))
        if (tab) tab.forceActiveFocus()
    }
    signal chosen(int index)
    signal downPressed()

    height: 44
    contentWidth: tabRow.width
    flickableDirection: Flickable.HorizontalFlick
    clip: true

    Row {
        id: tabRow
        spacing: 8
        Repeater {
            id: tabRepeater
            model: tabs.labels
            delegate: TvCard {
                id: tab
                required property int index
                required property string modelData
                objectName: "season_tab_" + index
                width: label.implicitWidth + 32
                height: tabs.height
                borderRadius: 22
                isSelected: index === tabs.selected
                onTap: tabs.chosen(index)
                Keys.onLeftPressed: (event) => { event.accepted = index === 0 }
                Keys.onRightPressed: (event) => { event.accepted = index === tabRepeater.count - 1 }
                Keys.onDownPressed: tabs.downPressed()
                onActiveFocusChanged: if (activeFocus) {
                    const left = tab.x, right = tab.x + tab.width
                    if (left < tabs.contentX) tabs.contentX = left
                    else if (right > tabs.contentX + tabs.width) tabs.contentX = right - tabs.width
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 22
                    color: tab.isSelected ? Theme.primary : Theme.alpha(Theme.white, 0.08)
                }
                Text {
                    id: label
                    anchors.centerIn: parent
                    text: tab.modelData
                    color: Theme.white
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.bold: tab.isSelected
                }
            }
        }
    }
}
