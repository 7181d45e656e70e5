import QtQuick
import Velkaran.Ui
import Velkaran.Features.Kids

// The notice a series tile of the kids home opens: the series, and where to watch it.
FocusScope {
    id: page
    objectName: "seriesPlaceholder"
    required property SeriesPlaceholderModel model
    property bool navigationScope: true
    focus: true

    Rectangle { anchors.fill: parent; color: Theme.background }

    Rectangle {
        id: titleBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Math.max(56, page.height * 0.09)
        color: Theme.surface
        Icon {
            id: backSymbol
            name: "arrow_back"
            size: titleBar.height * 0.45
            anchors { left: parent.left; leftMargin: titleBar.height * 0.3; verticalCenter: parent.verticalCenter }
        }
        Text {
            objectName: "seriesPlaceholderTitle"
            anchors { left: backSymbol.right; leftMargin: titleBar.height * 0.3; right: parent.right; verticalCenter: parent.verticalCenter }
            text: page.model.seriesName
            color: Theme.white
            font.family: Theme.fontFamily
            font.pixelSize: titleBar.height * 0.36
            font.bold: true
            elide: Text.ElideRight
        }
    }

    Column {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: titleBar.height / 2
        width: Math.min(page.width * 0.7, 900)
        spacing: 24
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "video_library"
            size: Math.max(64, page.height * 0.16)
            color: Theme.primary
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: page.model.seriesName
            color: Theme.white
            font.family: Theme.fontFamily
            font.pixelSize: Math.max(22, page.height * 0.045)
            font.bold: true
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "seriesPlaceholderNotice"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: page.model.notice
            color: Theme.softText
            font.family: Theme.fontFamily
            font.pixelSize: Math.max(16, page.height * 0.028)
            wrapMode: Text.Wrap
        }
    }
}
