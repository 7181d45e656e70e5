import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui
import Velkaran.Features.Settings

// A bottom sheet of choices: a check mark on the current choice, or a display-only switch per row.
ModalDialog {
    id: sheet
    property OptionSheetModel model: null

    objectName: "optionSheet"
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    width: parent ? Math.min(parent.width, 720) : 720
    height: sheetColumn.implicitHeight + topPadding + bottomPadding
    visible: model !== null && model.open
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
    onClosed: if (model && model.open) model.close()
    onOpened: Qt.callLater(() => { if (rows.count > 0) rows.itemAt(0).forceActiveFocus() })
    padding: 24
    background: Rectangle { color: Theme.surface; radius: 18; border.color: Theme.dialogBorder; border.width: 1 }

    contentItem: Column {
        id: sheetColumn
        spacing: 10
        Text {
            text: sheet.model ? sheet.model.title : ""
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.bold: true
            color: Theme.white
        }
        Text {
            width: parent.width
            visible: text.length > 0
            wrapMode: Text.WordWrap
            text: sheet.model ? sheet.model.hint : ""
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.dimText
        }
        Repeater {
            id: rows
            model: sheet.model ? sheet.model.labels : []
            delegate: TvCard {
                id: row
                required property int index
                required property string modelData
                readonly property bool selected: sheet.model ? sheet.model.selectedRows[index] === true : false
                objectName: "sheetRow_" + index
                width: sheet.availableWidth
                height: 52
                borderRadius: 10
                onTap: sheet.model.choose(index)
                KeyNavigation.up: index > 0 ? rows.itemAt(index - 1) : null
                KeyNavigation.down: index < rows.count - 1 ? rows.itemAt(index + 1) : null
                Text {
                    anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
                    text: row.modelData
                    font.family: Theme.fontFamily
                    font.pixelSize: 17
                    color: !sheet.model.switches && row.selected ? Theme.primary : Theme.white
                }
                Icon {
                    visible: !sheet.model.switches && row.selected
                    anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                    name: "check"
                    color: Theme.primary
                }
                Rectangle {
                    visible: sheet.model.switches
                    anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                    width: 44; height: 24; radius: 12
                    color: row.selected ? Theme.alpha(Theme.green, 0.6) : Theme.neutralButton
                    Rectangle {
                        width: 18; height: 18; radius: 9; y: 3
                        x: row.selected ? parent.width - width - 3 : 3
                        color: row.selected ? Theme.green : Theme.dimText
                    }
                }
            }
        }
    }
}
