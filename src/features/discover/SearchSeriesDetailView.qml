import QtQuick
import Velkaran.Ui
import Velkaran.Features.Discover

// The series screen of the search: back tile and name, the header, season tabs and episode rows.
FocusScope {
    id: root
    required property SearchSeriesDetail model
    readonly property real base: Math.max(12, height * 0.022)
    readonly property bool navigationScope: true

    Rectangle { anchors.fill: parent; color: Theme.background }

    Spinner {
        visible: root.model.loading
        anchors.centerIn: parent
        width: 48; height: 48
        color: Theme.primary
        thickness: 4
    }

    Column {
        visible: !root.model.loading
        anchors { fill: parent; margins: root.base }
        spacing: root.base

        Row {
            spacing: root.base
            TvCard {
                objectName: "seriesBack"
                width: root.base * 3; height: width
                borderRadius: width / 2
                focus: root.model.episodes.count === 0
                onTap: root.model.close()
                Icon { anchors.centerIn: parent; name: "arrow_back"; color: Theme.white; size: parent.height * 0.6 }
            }
            Text {
                text: root.model.name
                color: Theme.white
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: root.base * 1.5
                font.bold: true
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        Row {
            spacing: root.base
            Rectangle {
                width: 80; height: 120
                radius: 8
                color: Theme.surface
                clip: true
                Icon { anchors.centerIn: parent; name: "tv"; color: Theme.dimText; visible: cover.status !== Image.Ready }
                Image { id: cover; anchors.fill: parent; source: root.model.cover; fillMode: Image.PreserveAspectCrop; asynchronous: true }
            }
            Column {
                width: root.width * 0.6
                spacing: root.base * 0.4
                Text { text: root.model.name; color: Theme.white; font.bold: true; font.family: Theme.fontFamily; font.pixelSize: root.base * 1.2 }
                Text { visible: root.model.genre !== ""; text: root.model.genre; color: Theme.primary; font.family: Theme.fontFamily; font.pixelSize: root.base * 0.9 }
                Text {
                    visible: root.model.plot !== ""
                    width: parent.width
                    text: root.model.plot
                    wrapMode: Text.WordWrap
                    maximumLineCount: 4
                    elide: Text.ElideRight
                    color: Theme.softText
                    font.family: Theme.fontFamily
                    font.pixelSize: root.base * 0.9
                }
            }
        }

        Text {
            objectName: "noEpisodes"
            visible: root.model.seasonTabs.length === 0
            text: "Sem episódios"
            color: Theme.dimText
            font.family: Theme.fontFamily
            font.pixelSize: root.base * 1.1
        }

        ListView {
            id: tabs
            objectName: "seasonTabs"
            visible: root.model.seasonTabs.length > 0
            width: parent.width
            height: root.base * 2.6
            orientation: ListView.Horizontal
            spacing: root.base * 0.5
            model: root.model.seasonTabs
            delegate: TvCard {
                required property int index
                required property string modelData
                objectName: "season_" + index
                width: tabLabel.implicitWidth + root.base * 2
                height: tabs.height
                borderRadius: 8
                onTap: root.model.selectSeason(index)
                Rectangle { anchors.fill: parent; radius: 8; color: root.model.currentSeason === index ? Theme.primary : Theme.alpha(Theme.white, 0.06) }
                Text { id: tabLabel; anchors.centerIn: parent; text: modelData; color: Theme.white; font.family: Theme.fontFamily; font.pixelSize: root.base }
            }
        }

        ListView {
            id: episodes
            objectName: "episodeList"
            width: parent.width
            height: root.height - y - root.base * 2
            spacing: root.base * 0.4
            clip: true
            focus: true
            model: root.model.episodes
            delegate: TvCard {
                required property int index
                required property string number
                required property string label
                objectName: "episode_" + index
                width: episodes.width
                height: root.base * 3.2
                borderRadius: 10
                focus: ListView.isCurrentItem
                onTap: root.model.playEpisode(index)
                onActiveFocusChanged: if (activeFocus) episodes.currentIndex = index
                Rectangle { anchors.fill: parent; radius: 10; color: Theme.alpha(Theme.white, 0.04) }
                Rectangle {
                    id: numberBox
                    x: root.base * 0.5
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.height * 0.7; height: width
                    radius: 6
                    color: Theme.alpha(Theme.primary, 0.18)
                    Text { anchors.centerIn: parent; text: number; color: Theme.primary; font.bold: true; font.family: Theme.fontFamily; font.pixelSize: root.base }
                }
                Text {
                    anchors { left: numberBox.right; leftMargin: root.base; right: playIcon.left; rightMargin: root.base; verticalCenter: parent.verticalCenter }
                    text: label
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.white
                    font.family: Theme.fontFamily
                    font.pixelSize: root.base
                }
                Icon {
                    id: playIcon
                    anchors { right: parent.right; rightMargin: root.base; verticalCenter: parent.verticalCenter }
                    name: "play_circle"
                    color: Theme.primary
                    size: parent.height * 0.6
                }
            }
        }
    }
}
