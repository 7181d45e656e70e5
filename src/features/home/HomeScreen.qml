import QtQuick
import Qt5Compat.GraphicalEffects
import Velkaran.Ui
import Velkaran.Features.Home

// The home shell: the section bar across the top (10 % of the height) and the current section below.
FocusScope {
    id: root
    required property HomeShellModel model
    readonly property real barHeight: height * 0.10
    readonly property real totalShare: model.sections.reduce((sum, s) => sum + s.share, 0)

    HomeBarFocus {
        shell: root.model
        bar: bar
        sectionView: sectionLoader.item
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Rectangle {
        id: bar
        objectName: "homeBar"
        visible: root.model.barVisible
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: visible ? root.barHeight : 0
        color: Theme.surface

        Item {
            id: appIcon
            x: bar.height * 0.15
            width: bar.height * 0.7
            height: width
            anchors.verticalCenter: parent.verticalCenter

            Image {
                id: iconImage
                anchors.fill: parent
                source: Theme.assetRoot + "icon_velkaran.png"
                fillMode: Image.PreserveAspectCrop
                smooth: true
                visible: false
            }
            Rectangle {
                id: iconMask
                anchors.fill: parent
                radius: 8
                visible: false
            }
            OpacityMask {
                anchors.fill: parent
                source: iconImage
                maskSource: iconMask
                visible: iconImage.status === Image.Ready
            }
            Rectangle {
                anchors.fill: parent
                radius: 8
                color: Theme.primary
                visible: iconImage.status !== Image.Ready
                Icon { anchors.centerIn: parent; name: "play_arrow"; size: parent.height * 0.7; color: Theme.white }
            }
        }

        Row {
            id: buttonRow
            anchors { left: appIcon.right; leftMargin: bar.height * 0.15; right: kidSwitch.left; rightMargin: bar.height * 0.15 }
            height: bar.height
            Repeater {
                id: buttons
                model: root.model.sections
                delegate: SectionButton {
                    required property var modelData
                    shell: root.model
                    sectionIndex: modelData.index
                    label: modelData.label
                    symbol: modelData.symbol
                    symbolSize: bar.height * modelData.symbolScale
                    labelSize: bar.height * modelData.labelScale
                    width: buttonRow.width * modelData.share / root.totalShare
                    height: bar.height
                }
            }
        }

        KidModeSwitch {
            id: kidSwitch
            shell: root.model
            height: bar.height * 0.6
            anchors { right: parent.right; rightMargin: bar.height * 0.2; verticalCenter: parent.verticalCenter }
        }
    }

    Loader {
        id: sectionLoader
        objectName: "sectionArea"
        // Arrows at the edges of a section stay in it; only Up goes on to the bar.
        property bool navigationScope: true
        property var navigationExits: ["up"]
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom }
        function reload() {
            if (root.model.sectionScreen)
                setSource(root.model.sectionView, { "model": root.model.sectionScreen })
            else
                source = ""
        }
        Component.onCompleted: reload()
        Connections {
            target: root.model
            function onSectionScreenChanged() { sectionLoader.reload() }
        }
    }

    FloatingNotice {
        text: root.model.notice
    }

    KidModeIntroDialog {
        shell: root.model
    }

    ExitDialog {
        shell: root.model
    }

    UpdateDialog {
        dialog: root.model.updateDialog
        onDismissRequested: root.model.closeUpdateDialog()
    }
}
