import QtQuick
import Velkaran.Ui

// A small ring that turns while visible.
Item {
    id: spinner
    property color color: Theme.white
    property real thickness: 2.5
    implicitWidth: 20
    implicitHeight: 20

    Canvas {
        id: ring
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = spinner.color
            ctx.lineWidth = spinner.thickness
            ctx.lineCap = "round"
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, Math.min(width, height) / 2 - spinner.thickness, 0, Math.PI * 1.5)
            ctx.stroke()
        }
        RotationAnimator on rotation {
            from: 0; to: 360; duration: 900
            loops: Animation.Infinite
            running: spinner.visible
        }
    }
}
