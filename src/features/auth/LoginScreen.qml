import QtQuick
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui
import Velkaran.Features.Auth

FocusScope {
    id: screen
    property LoginModel model
    property url assetRoot: Theme.assetRoot
    property bool navigationScope: true
    readonly property real availableWidth: width * 0.92
    readonly property real availableHeight: height * 0.92

    // A keyboard user can type the user name at once.
    Component.onCompleted: userField.forceActiveFocus()
    Basic.StackView.onActivated: if (!screen.activeFocus) userField.forceActiveFocus()

    ScreenBackground {
        anchors.fill: parent
        source: screen.assetRoot + "bg.png"
        fallback: Theme.black
    }

    Row {
        x: screen.width * 0.04
        y: screen.height * 0.04
        width: screen.availableWidth
        height: screen.availableHeight

        Item {
            id: leftPanel
            width: parent.width - card.width
            height: parent.height

            Column {
                anchors.centerIn: parent
                width: parent.width
                spacing: 0

                Image {
                    id: logo
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: screen.availableWidth * 0.18
                    fillMode: Image.PreserveAspectFit
                    source: screen.assetRoot + "Velkaran_logo.png"
                }
                Column {
                    objectName: "logoFallback"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: logo.status !== Image.Ready
                    Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "play_circle_filled"; size: 64; color: Theme.brand }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Velkaran Player"
                        color: Theme.white
                        font.family: Theme.fontFamily
                        font.pixelSize: 26
                        font.bold: true
                    }
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    topPadding: 8
                    text: "O teu serviço IPTV"
                    color: Theme.alpha(Theme.white, 0.7)
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                }
                Item { width: 1; height: screen.availableHeight * 0.03 }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: "O teu serviço IPTV\nna tua TV"
                    color: Theme.white
                    font.family: Theme.fontFamily
                    font.pixelSize: Math.max(12, screen.availableHeight * 0.028)
                    font.weight: Font.Medium
                }
            }
        }

        Item {
            id: card
            width: screen.availableWidth * 0.45
            height: parent.height

            Rectangle {
                id: panel
                anchors.centerIn: parent
                width: parent.width
                height: Math.max(form.implicitHeight + 64, screen.availableHeight * 0.75)
                radius: 20
                color: Theme.loginPanel
                border.width: 1
                border.color: Theme.alpha(Theme.white, 0.12)

                Column {
                    id: form
                    anchors.centerIn: parent
                    width: parent.width - 64
                    spacing: 16

                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: "Entra com o teu utilizador e password Velkaran."
                        color: Theme.alpha(Theme.white, 0.6)
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                    }

                    VTextField {
                        id: userField
                        objectName: "usernameField"
                        width: parent.width
                        focus: true
                        label: "Utilizador"
                        hint: "Username"
                        iconName: "person"
                        text: screen.model.username
                        onTextEdited: screen.model.username = text
                        onSubmitted: passwordField.forceActiveFocus()
                    }

                    VTextField {
                        id: passwordField
                        objectName: "passwordField"
                        width: parent.width
                        label: "Password"
                        hint: "••••••••"
                        iconName: "lock"
                        echoMode: screen.model.passwordHidden ? TextInput.Password : TextInput.Normal
                        passwordCharacter: "•"
                        text: screen.model.password
                        onTextEdited: screen.model.password = text
                        onSubmitted: screen.model.signIn()
                        trailing: Basic.ToolButton {
                            objectName: "eyeButton"
                            anchors.fill: parent
                            focusPolicy: Qt.NoFocus
                            onClicked: screen.model.togglePasswordHidden()
                            contentItem: Icon {
                                name: screen.model.passwordHidden ? "visibility" : "visibility_off"
                                size: 22
                                color: Theme.fieldLabel
                            }
                            background: Item {}
                        }
                    }

                    Rectangle {
                        objectName: "errorBox"
                        width: parent.width
                        visible: screen.model.errorText !== ""
                        height: visible ? errorRow.implicitHeight + 20 : 0
                        radius: 10
                        color: Theme.alpha(Theme.errorRed, 0.12)
                        border.width: 1
                        border.color: Theme.alpha(Theme.errorRed, 0.4)
                        Row {
                            id: errorRow
                            anchors.verticalCenter: parent.verticalCenter
                            x: 12
                            width: parent.width - 24
                            spacing: 8
                            Icon { name: "error_outline"; size: 20; color: Theme.errorRed }
                            Text {
                                objectName: "errorText"
                                width: parent.width - 28
                                anchors.verticalCenter: parent.verticalCenter
                                wrapMode: Text.WordWrap
                                text: screen.model.errorText
                                color: Theme.errorRed
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                            }
                        }
                    }

                    RaisedButton {
                        objectName: "signInButton"
                        width: parent.width
                        implicitHeight: 50
                        fill: Theme.brand
                        text: "Entrar"
                        enabled: !screen.model.signingIn
                        busy: screen.model.signingIn
                        onClicked: screen.model.signIn()
                    }
                }
            }
        }
    }
}
