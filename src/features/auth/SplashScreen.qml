import QtQuick
import Velkaran.Ui
import Velkaran.Features.Auth

FocusScope {
    id: screen
    property SplashModel model
    property url assetRoot: Theme.assetRoot
    property bool navigationScope: true

    Component.onCompleted: screen.model.viewBuilt()

    ScreenBackground {
        anchors.fill: parent
        source: screen.assetRoot + "bg.png"
        fallback: Theme.splashBackdrop
    }

    Column {
        anchors.centerIn: parent
        spacing: 18

        SplashEmblem {
            id: emblem
            anchors.horizontalCenter: parent.horizontalCenter
            assemblyMs: screen.model.assemblyMs
            spinMs: screen.model.spinMs
            running: screen.model.shown
        }

        Item {
            width: 240
            height: logo.status === Image.Ready ? logo.height : fallbackTitle.height
            anchors.horizontalCenter: parent.horizontalCenter
            opacity: Math.max(0, (emblem.assembled - 0.7) / 0.3)
            Image {
                id: logo
                objectName: "logo"
                width: 240
                height: 60
                fillMode: Image.PreserveAspectFit
                sourceSize.width: 480
                smooth: true
                source: screen.assetRoot + "Velkaran_logo.png"
            }
            Text {
                id: fallbackTitle
                objectName: "logoFallback"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: logo.status !== Image.Ready
                text: "Velkaran Player"
                color: Theme.white
                font.family: Theme.fontFamily
                font.pixelSize: 28
                font.bold: true
            }
        }

        Rectangle {
            visible: screen.model.storeProblem === ""
            width: 240
            height: 3
            radius: 1.5
            anchors.horizontalCenter: parent.horizontalCenter
            color: Theme.alpha(Theme.white, 0.12)
            Rectangle {
                width: parent.width * screen.model.progress
                height: parent.height
                radius: 1.5
                color: Theme.brand
                Behavior on width { NumberAnimation { duration: 200 } }
            }
        }

        Item {
            visible: screen.model.storeProblem === ""
            width: 320
            height: 20
            anchors.horizontalCenter: parent.horizontalCenter
            Text {
                id: status
                objectName: "statusText"
                anchors.centerIn: parent
                text: screen.model.statusText
                color: Theme.alpha(Theme.white, 0.6)
                font.family: Theme.fontFamily
                font.pixelSize: 13
                Behavior on text {
                    SequentialAnimation {
                        NumberAnimation { target: status; property: "opacity"; to: 0; duration: 140 }
                        PropertyAction {}
                        NumberAnimation { target: status; property: "opacity"; to: 1; duration: 140 }
                    }
                }
            }
        }

        Column {
            objectName: "storeProblem"
            visible: screen.model.storeProblem !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 14
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                Icon { name: "lock"; size: 20; color: Theme.lightRed; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    objectName: "storeProblemText"
                    width: Math.min(implicitWidth, 520)
                    anchors.verticalCenter: parent.verticalCenter
                    text: screen.model.storeProblem
                    wrapMode: Text.WordWrap
                    color: Theme.lightRed
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                }
            }
            RetryButton {
                objectName: "storeRetryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                enabled: !screen.model.retryingStore
                onRetry: screen.model.retryStore()
            }
        }

        Item {
            visible: screen.model.storeProblem === ""
            width: 320
            height: 30
            anchors.horizontalCenter: parent.horizontalCenter
            LatencyBadge {
                objectName: "latencyBadge"
                anchors.centerIn: parent
                text: screen.model.latencyText
                tone: Theme.gradeColor(screen.model.latencyTone)
                offline: screen.model.latencyOffline
                opacity: screen.model.hasLatency ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 350 } }
            }
        }
    }
}
