import QtQuick
import Velkaran.Ui

// One row of the category list: "Todas" with the all-inclusive icon, or a radio category.
TvCard {
    id: row
    required property int index
    required property string name
    required property int count
    required property bool all
    required property string categoryId
    signal activated(int index)

    objectName: all ? "radioAll" : "radioCategory_" + categoryId
    borderRadius: 10
    onTap: row.activated(row.index)

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Theme.alpha(Theme.white, 0.04)
    }
    Icon {
        id: glyph
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        name: row.all ? "all_inclusive" : "radio"
        size: row.height * 0.42
        color: Theme.primary
    }
    Text {
        anchors { left: glyph.right; leftMargin: 12; right: number.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
        text: row.name
        elide: Text.ElideRight
        maximumLineCount: 1
        color: Theme.white
        font.family: Theme.fontFamily
        font.bold: true
        font.pixelSize: Math.max(12, row.height * 0.26)
    }
    Text {
        id: number
        anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
        text: row.count
        color: Theme.dimText
        font.family: Theme.fontFamily
        font.pixelSize: Math.max(11, row.height * 0.22)
    }
}
