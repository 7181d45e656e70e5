import QtQuick
import Velkaran.Ui
import Velkaran.Features.Settings

// Category management: title, three tabs, the hint and one switch tile per category of the tab.
FocusScope {
    id: root
    objectName: "categoryManagementScreen"
    required property CategoryManagementScreen model
    readonly property real unit: height * 0.0125
    readonly property color onColour: model.kidMode ? Theme.green : Theme.amber

    Rectangle { anchors.fill: parent; color: Theme.background }

    Text {
        id: title
        x: root.unit * 3
        y: root.unit * 2.5
        text: root.model.title
        font.family: Theme.fontFamily
        font.pixelSize: root.unit * 2.6
        font.bold: true
        color: Theme.white
    }

    Row {
        id: tabs
        anchors { top: title.bottom; topMargin: root.unit * 1.5; left: title.left }
        spacing: root.unit
        Repeater {
            model: root.model.tabs
            delegate: TvCard {
                id: tab
                required property int index
                required property string modelData
                readonly property bool current: root.model.currentTab === index
                objectName: "categoryTab_" + index
                width: root.unit * 14
                height: root.unit * 4.2
                borderRadius: height / 2
                autofocus: index === 0
                isSelected: current
                onTap: root.model.selectTab(index)
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: tab.current ? Theme.alpha(Theme.primary, 0.25) : Theme.alpha(Theme.white, 0.05)
                }
                Text {
                    anchors.centerIn: parent
                    text: tab.modelData
                    font.family: Theme.fontFamily
                    font.pixelSize: root.unit * 1.6
                    font.bold: tab.current
                    color: tab.current ? Theme.white : Theme.dimText
                }
            }
        }
    }

    Spinner {
        visible: root.model.loading
        anchors.centerIn: parent
        width: 48; height: 48
        color: Theme.primary
        thickness: 4
    }

    Text {
        id: hint
        visible: !root.model.loading
        anchors { top: tabs.bottom; topMargin: root.unit * 2; left: title.left }
        text: root.model.hint
        font.family: Theme.fontFamily
        font.pixelSize: root.unit * 1.5
        color: Theme.dimText
    }

    Text {
        objectName: "noCategories"
        visible: !root.model.loading && root.model.categories.count === 0
        anchors { top: hint.bottom; topMargin: root.unit * 6; horizontalCenter: parent.horizontalCenter }
        text: "Nenhuma categoria"
        font.family: Theme.fontFamily
        font.pixelSize: root.unit * 2
        color: Theme.dimText
    }

    ListView {
        id: list
        objectName: "categoryList"
        visible: !root.model.loading
        anchors { top: hint.bottom; topMargin: root.unit * 1.5; left: title.left; right: parent.right; rightMargin: root.unit * 3; bottom: parent.bottom; bottomMargin: root.unit * 2 }
        clip: true
        spacing: root.unit * 0.6
        model: root.model.categories
        keyNavigationEnabled: false
        delegate: TvCard {
            id: row
            required property int index
            required property string name
            required property bool on
            objectName: "category_" + index
            width: list.width
            height: root.unit * 5
            borderRadius: 10
            onTap: root.model.toggle(index)
            onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(index, ListView.Contain)
            Rectangle { anchors.fill: parent; radius: 10; color: Theme.alpha(Theme.white, 0.04) }
            Icon {
                id: stateIcon
                x: root.unit * 1.5
                anchors.verticalCenter: parent.verticalCenter
                size: root.unit * 2.6
                name: !row.on ? "radio_button_unchecked" : (root.model.kidMode ? "check_circle" : "lock")
                color: row.on ? root.onColour : Theme.dimText
            }
            Text {
                anchors { left: stateIcon.right; leftMargin: root.unit * 1.5; right: toggle.left; rightMargin: root.unit; verticalCenter: parent.verticalCenter }
                text: row.name
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: root.unit * 1.7
                color: Theme.white
            }
            // Shows the state only; the tile acts.
            Rectangle {
                id: toggle
                anchors { right: parent.right; rightMargin: root.unit * 1.5; verticalCenter: parent.verticalCenter }
                width: root.unit * 4.4; height: root.unit * 2.4; radius: height / 2
                color: row.on ? Theme.alpha(root.onColour, 0.6) : Theme.neutralButton
                Rectangle {
                    width: parent.height - 6; height: width; radius: width / 2; y: 3
                    x: row.on ? parent.width - width - 3 : 3
                    color: row.on ? root.onColour : Theme.dimText
                }
            }
        }
    }
}
