import QtQuick
import QtQuick.Shapes
import Velkaran.Ui

// The emblem: two connector pieces and a triangle slide into place with a slight overshoot, two
// gears grow in, then turn in opposite directions (the small one 1.4 times as fast).
Item {
    id: emblem
    property int assemblyMs: 1800
    property int spinMs: 8000
    property bool running: true
    property real assembled: 0   // 0..1 over the assembly run; the logo fades in on its last 30 %

    width: 240
    height: 160

    property real leftIn: 0
    property real rightIn: 0
    property real triangleIn: 0
    property real gearsIn: 0

    NumberAnimation on assembled { from: 0; to: 1; duration: emblem.assemblyMs; running: emblem.running }
    SequentialAnimation {
        running: emblem.running
        NumberAnimation { target: emblem; property: "leftIn"; from: 0; to: 1; duration: emblem.assemblyMs * 0.35; easing.type: Easing.OutBack }
    }
    SequentialAnimation {
        running: emblem.running
        PauseAnimation { duration: emblem.assemblyMs * 0.15 }
        NumberAnimation { target: emblem; property: "rightIn"; from: 0; to: 1; duration: emblem.assemblyMs * 0.35; easing.type: Easing.OutBack }
    }
    SequentialAnimation {
        running: emblem.running
        PauseAnimation { duration: emblem.assemblyMs * 0.35 }
        NumberAnimation { target: emblem; property: "triangleIn"; from: 0; to: 1; duration: emblem.assemblyMs * 0.35; easing.type: Easing.OutBack }
    }
    SequentialAnimation {
        running: emblem.running
        PauseAnimation { duration: emblem.assemblyMs * 0.5 }
        NumberAnimation { target: emblem; property: "gearsIn"; from: 0; to: 1; duration: emblem.assemblyMs * 0.5; easing.type: Easing.OutBack }
    }

    component Gear: Shape {
        id: gear
        property real radius: 30
        property int teeth: 10
        property color color: Theme.brand
        width: radius * 2
        height: radius * 2
        antialiasing: true
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            fillColor: gear.color
            strokeColor: "transparent"
            PathPolyline {
                path: {
                    const pts = []
                    const n = gear.teeth * 4
                    const outer = gear.radius, inner = gear.radius * 0.78
                    for (let i = 0; i <= n; ++i) {
                        const a = (i / n) * Math.PI * 2
                        const r = (i % 4 === 0 || i % 4 === 1) ? outer : inner
                        pts.push(Qt.point(gear.radius + r * Math.cos(a), gear.radius + r * Math.sin(a)))
                    }
                    return pts
                }
            }
        }
        Rectangle {
            anchors.centerIn: parent
            width: gear.radius * 0.7; height: width; radius: width / 2
            color: Theme.splashBackdrop
            border.width: 3
            border.color: gear.color
        }
    }

    // Connector pieces: plug halves meeting in the middle.
    Rectangle {
        id: leftPiece
        width: 62; height: 34; radius: 10
        color: Theme.brandLight
        y: 96
        x: 30 - 120 * (1 - emblem.leftIn)
        opacity: emblem.leftIn > 0 ? 1 : 0
        Rectangle { x: parent.width - 4; y: 8; width: 14; height: 6; radius: 3; color: Theme.brandLight }
        Rectangle { x: parent.width - 4; y: 20; width: 14; height: 6; radius: 3; color: Theme.brandLight }
    }
    Rectangle {
        id: rightPiece
        width: 62; height: 34; radius: 10
        color: Theme.primary
        y: 96
        x: 148 + 120 * (1 - emblem.rightIn)
        opacity: emblem.rightIn > 0 ? 1 : 0
    }

    Text {
        id: triangle
        width: 72; height: 72
        x: 84
        y: 14 - 80 * (1 - emblem.triangleIn)
        opacity: emblem.triangleIn > 0 ? 1 : 0
        text: "play_arrow"
        font.family: Theme.iconFont
        font.pixelSize: 72
        color: Theme.white
    }

    Gear {
        id: bigGear
        radius: 26; teeth: 10; color: Theme.brand
        x: 168; y: 6
        scale: emblem.gearsIn
        RotationAnimator on rotation { from: 0; to: 360; duration: emblem.spinMs; loops: Animation.Infinite; running: emblem.running }
    }
    Gear {
        id: smallGear
        radius: 15; teeth: 8; color: Theme.brandPale
        x: 206; y: 50
        scale: emblem.gearsIn
        RotationAnimator on rotation { from: 0; to: -360; duration: emblem.spinMs / 1.4; loops: Animation.Infinite; running: emblem.running }
    }
}
