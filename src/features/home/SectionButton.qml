import QtQuick
import Velkaran.Ui
import Velkaran.Features.Home

// One section of the bar: its symbol over its label, the current one in the accent colour.
TvCard {
    id: button
    required property HomeShellModel shell
    property int sectionIndex: -1
    property string label
    property string symbol
    property real symbolSize: 24
    property real labelSize: 12
    readonly property bool current: shell.currentSection === sectionIndex

    objectName: "tab_" + sectionIndex
    borderRadius: 8
    focusColor: Theme.primary
    isSelected: current
    onTap: shell.selectSection(sectionIndex)
    HomeBarFocus.section: sectionIndex

    Column {
        anchors.centerIn: parent
        spacing: button.height * 0.03
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: button.symbol
            size: button.symbolSize
            color: button.current ? Theme.primary : Theme.dimText
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: button.label
            font.family: Theme.fontFamily
            font.pixelSize: Math.max(1, button.labelSize)
            font.bold: button.current
            color: button.current ? Theme.primary : Theme.dimText
        }
    }
}
