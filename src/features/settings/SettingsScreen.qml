import QtQuick
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui
import Velkaran.Features.Home
import Velkaran.Features.Settings

// The settings: the seven sections on the left (22 %), the selected section's items on the right.
FocusScope {
    id: root
    objectName: "settingsScreen"
    required property SettingsSection model
    readonly property real unit: height * 0.0125
    property Item entryFocusItem: sectionRepeater.count > 0 && root.model ? sectionRepeater.itemAt(root.model.selectedSection) : null

    Rectangle { anchors.fill: parent; color: Theme.background }

    Spinner {
        visible: !!root.model && root.model.loading
        anchors.centerIn: parent
        width: 48; height: 48
        color: Theme.primary
        thickness: 4
    }

    Rectangle {
        id: left
        visible: !!root.model && !root.model.loading
        width: root.width * 0.22
        height: root.height
        color: Theme.sidebar

        Row {
            id: header
            x: root.unit * 2
            y: root.unit * 2
            spacing: root.unit
            Icon { name: "settings"; size: root.unit * 3; color: Theme.primary }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Definições"
                font.family: Theme.fontFamily
                font.pixelSize: root.unit * 2.4
                font.bold: true
                color: Theme.white
            }
        }

        Column {
            anchors { top: header.bottom; topMargin: root.unit * 2; left: parent.left; right: parent.right; leftMargin: root.unit; rightMargin: root.unit }
            spacing: root.unit * 0.5
            Repeater {
                id: sectionRepeater
                model: root.model?.sections ?? []
                delegate: TvCard {
                    id: sectionTile
                    required property int index
                    required property var modelData
                    readonly property bool current: root.model?.selectedSection === index
                    objectName: "settingsSection_" + index
                    width: parent.width
                    height: root.unit * 5
                    borderRadius: 10
                    autofocus: index === 0
                    isSelected: current
                    onTap: root.model.selectSection(index)
                    // Into the list at its top, whatever the height of the section tile.
                    Keys.onRightPressed: (event) => {
                        const first = itemRepeater.itemAt(0)
                        if (first)
                            first.forceActiveFocus()
                        else
                            event.accepted = false
                    }
                    Rectangle {
                        visible: sectionTile.current
                        width: 4; height: parent.height * 0.6
                        anchors.verticalCenter: parent.verticalCenter
                        radius: 2
                        color: Theme.primary
                    }
                    Row {
                        x: root.unit * 1.5
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: root.unit
                        Icon {
                            name: sectionTile.modelData.icon
                            size: root.unit * 2.4
                            color: sectionTile.current ? Theme.primary : Theme.dimText
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: sectionTile.modelData.label
                            font.family: Theme.fontFamily
                            font.pixelSize: root.height * 0.022
                            font.bold: sectionTile.current
                            color: sectionTile.current ? Theme.primary : Theme.softText
                        }
                    }
                }
            }
        }
    }

    Flickable {
        id: itemsView
        objectName: "settingsItems"
        visible: !!root.model && !root.model.loading
        anchors { left: left.right; right: parent.right; top: parent.top; bottom: parent.bottom }
        anchors.margins: root.unit * 2
        clip: true
        contentHeight: itemColumn.implicitHeight
        Behavior on contentY { NumberAnimation { duration: Theme.animationMs } }

        function reveal(item) {
            const top = item.mapToItem(itemColumn, 0, 0).y
            if (top < contentY)
                contentY = Math.max(0, top - root.unit)
            else if (top + item.height > contentY + height)
                contentY = Math.min(contentHeight - height, top + item.height - height + root.unit)
        }

        Column {
            id: itemColumn
            width: itemsView.width
            spacing: root.unit
            Repeater {
                id: itemRepeater
                model: root.model?.items ?? []
                delegate: SettingsTile {
                    id: tileDelegate
                    width: itemColumn.width
                    unit: root.unit
                    onActivated: (row) => root.model.activate(row)
                    KeyNavigation.left: root.model ? sectionRepeater.itemAt(root.model.selectedSection) : null
                    onActiveFocusChanged: if (activeFocus) itemsView.reveal(tileDelegate)
                }
            }
        }
    }

    MessageBox {
        text: root.model?.message ?? ""
        onDismissRequested: root.model.dismissMessage()
    }

    SignOutDialog { settings: root.model }
    LicencesDialog { settings: root.model }
    NewPinDialog { dialog: root.model?.newPinDialog ?? null }
    OptionSheet { model: root.model?.sheet ?? null }

    // The forced update check: a spinner nothing dismisses.
    ModalDialog {
        objectName: "updateCheckSpinner"
        anchors.centerIn: parent
        closePolicy: Basic.Popup.NoAutoClose
        visible: !!root.model && root.model.checkingUpdates
        padding: 28
        background: Rectangle { color: Theme.surface; radius: 16 }
        contentItem: Spinner { implicitWidth: 48; implicitHeight: 48; color: Theme.primary; thickness: 4 }
    }

    UpdateDialog {
        dialog: root.model?.updateDialog ?? null
        onDismissRequested: root.model.closeUpdateDialog()
    }
}
