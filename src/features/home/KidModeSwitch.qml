import QtQuick
import Qt5Compat.GraphicalEffects
import Velkaran.Ui
import Velkaran.Features.Home

// The kid-mode pill: a diagonal gradient, a symbol and a bold white label, with a soft glow.
TvCardBase {
    id: toggle
    required property HomeShellModel shell
    readonly property bool on: shell.kidMode
    readonly property bool focused: activeFocus

    objectName: "kid_mode_toggle"
    implicitWidth: content.implicitWidth + height * 0.9
    width: implicitWidth
    borderRadius: height / 2
    // Unlike the tiles, the switch answers every activation key of a control, Space included.
    keyContext: KeyMap.Control
    HomeBarFocus.kidSwitch: true
    onTap: shell.toggleKidMode()

    RectangularGlow {
        anchors.fill: pill
        glowRadius: toggle.focused ? 14 : 8
        spread: toggle.focused ? 0.3 : 0.15
        cornerRadius: pill.radius + glowRadius
        color: toggle.on ? Theme.kidGreen : Theme.kidOrange
        opacity: toggle.focused ? 0.9 : 0.45
    }

    Rectangle {
        id: pill
        anchors.fill: parent
        radius: height / 2
        visible: false
    }
    LinearGradient {
        id: gradient
        anchors.fill: parent
        start: Qt.point(0, 0)
        end: Qt.point(width, height)
        visible: false
        gradient: Gradient {
            GradientStop { position: 0.0; color: toggle.on ? Theme.kidGreen : Theme.kidOrange }
            GradientStop { position: toggle.on ? 0.5 : 0.25; color: toggle.on ? Theme.kidDeepGreen : Theme.kidYellow }
            GradientStop { position: toggle.on ? 1.0 : 0.5; color: toggle.on ? Theme.kidYellow : Theme.kidGreen }
            GradientStop { position: toggle.on ? 1.0 : 0.75; color: toggle.on ? Theme.kidYellow : Theme.kidBlue }
            GradientStop { position: 1.0; color: toggle.on ? Theme.kidYellow : Theme.kidPurple }
        }
    }
    OpacityMask {
        anchors.fill: parent
        source: gradient
        maskSource: pill
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.width: toggle.focused ? 2.5 : 0
        border.color: Theme.white
    }

    Row {
        id: content
        anchors.centerIn: parent
        spacing: toggle.height * 0.15
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: toggle.on ? "verified" : "child_care"
            size: toggle.height * 0.5
            color: Theme.white
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: toggle.on ? "Modo Criança Activo" : "Modo Criança"
            font.family: Theme.fontFamily
            font.pixelSize: toggle.height * 0.3
            font.bold: true
            color: Theme.white
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: (mouse) => toggle.pointerClick(mouse.button)
    }
}
