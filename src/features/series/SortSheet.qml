import QtQuick
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui

// The "Ordenar por" bottom sheet: the current order in the accent colour with a check mark.
Basic.Popup {
    id: sheet
    property string current: "recent"
    signal chosen(string key)

    modal: true
    focus: true
    width: parent ? parent.width : 400
    x: 0
    y: parent ? parent.height - height : 0
    padding: 20
    background: Rectangle { color: Theme.surface; radius: 16 }

    contentItem: Column {
        spacing: 8
        Text {
            text: "Ordenar por"
            color: Theme.white
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.bold: true
        }
        Repeater {
            model: [{ key: "recent", label: "Mais recentes" }, { key: "name", label: "Nome (A-Z)" }]
            delegate: TvCard {
                id: option
                required property var modelData
                required property int index
                objectName: "sort_" + modelData.key
                width: sheet.availableWidth
                height: 48
                borderRadius: 8
                autofocus: modelData.key === sheet.current
                onTap: { sheet.chosen(modelData.key); sheet.close() }
                readonly property bool isCurrent: modelData.key === sheet.current
                Text {
                    anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                    text: option.modelData.label
                    color: option.isCurrent ? Theme.primary : Theme.white
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                }
                Icon {
                    anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                    visible: option.isCurrent
                    name: "check"
                    color: Theme.primary
                }
            }
        }
    }
}
