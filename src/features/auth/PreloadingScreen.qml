import QtQuick
import Velkaran.Ui
import Velkaran.Features.Auth

FocusScope {
    id: screen
    property PreloadingModel model
    property url assetRoot: Theme.assetRoot
    property bool navigationScope: true

    ScreenBackground {
        anchors.fill: parent
        source: screen.assetRoot + "bg.png"
        fallback: Theme.black
    }

    Flickable {
        anchors.fill: parent
        contentHeight: Math.max(height, content.implicitHeight + 64)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: content
            width: Math.min(parent.width - 48, 520)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(32, (parent.height - implicitHeight) / 2)
            spacing: 28

            Item {
                width: parent.width
                height: logo.status === Image.Ready ? logo.height : 96
                Image {
                    id: logo
                    width: 180
                    anchors.horizontalCenter: parent.horizontalCenter
                    fillMode: Image.PreserveAspectFit
                    source: screen.assetRoot + "Velkaran_logo.png"
                }
                Icon {
                    objectName: "logoFallback"
                    anchors.centerIn: parent
                    visible: logo.status !== Image.Ready
                    name: "play_circle_filled"
                    size: 96
                    color: Theme.brand
                }
            }

            Rectangle {
                width: parent.width
                height: checklist.implicitHeight + 40
                radius: 16
                color: Theme.alpha(Theme.white, 0.05)
                border.width: 1
                border.color: Theme.alpha(Theme.white, 0.1)

                Column {
                    id: checklist
                    x: 24
                    y: 20
                    width: parent.width - 48
                    spacing: 14

                    Text {
                        text: "A preparar o teu serviço..."
                        color: Theme.white
                        font.family: Theme.fontFamily
                        font.pixelSize: 18
                        font.weight: Font.Medium
                        bottomPadding: 4
                    }

                    Repeater {
                        model: screen.model.items
                        delegate: Item {
                            required property var modelData
                            required property int index
                            readonly property int status: modelData.status
                            objectName: "item" + index
                            width: checklist.width
                            height: 28

                            Item {
                                id: symbol
                                width: 22; height: 22
                                anchors.verticalCenter: parent.verticalCenter
                                Rectangle {
                                    anchors.fill: parent
                                    anchors.margins: 2
                                    radius: width / 2
                                    color: "transparent"
                                    border.width: 2
                                    border.color: Theme.alpha(Theme.white, 0.3)
                                    visible: status === PreloadingModel.Waiting
                                }
                                Spinner {
                                    anchors.fill: parent
                                    anchors.margins: 2
                                    color: Theme.brand
                                    visible: status === PreloadingModel.Loading
                                }
                                Icon {
                                    anchors.centerIn: parent
                                    name: status === PreloadingModel.Done ? "check_circle" : "error"
                                    size: 22
                                    color: status === PreloadingModel.Done ? Theme.green : Theme.errorRed
                                    visible: status === PreloadingModel.Done || status === PreloadingModel.Error
                                }
                            }
                            Text {
                                anchors.left: symbol.right
                                anchors.leftMargin: 14
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.label
                                font.family: Theme.fontFamily
                                font.pixelSize: 16
                                font.weight: status === PreloadingModel.Done ? Font.Medium : Font.Normal
                                color: status === PreloadingModel.Done ? Theme.white
                                     : status === PreloadingModel.Error ? Theme.lightRed : Theme.alpha(Theme.white, 0.5)
                            }
                            Text {
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: status === PreloadingModel.Loading ? "A carregar..."
                                    : status === PreloadingModel.Done ? "Verificado"
                                    : status === PreloadingModel.Error ? "Erro" : ""
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                                color: status === PreloadingModel.Done ? Theme.green
                                     : status === PreloadingModel.Error ? Theme.errorRed : Theme.alpha(Theme.white, 0.5)
                            }
                        }
                    }
                }
            }

            RetryButton {
                objectName: "retryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: screen.model.hasError
                onRetry: screen.model.retry()
            }

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Velkaran Player"
                color: Theme.alpha(Theme.white, 0.35)
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }
        }
    }
}
