import QtQuick
import Velkaran.Ui

// A small ring that turns while visible: three quarters of a circle with round ends, traced with
// overlapping dots. Plain rounded rectangles, drawn the way every badge and button of the interface
// already is: the first spinner costs the window no new drawing code (where OpenGL is drawn in software,
// that is a compilation on the render thread, a dropped frame or three).
Item {
    id: spinner
    property color color: Theme.white
    property real thickness: 2.5
    implicitWidth: 20
    implicitHeight: 20

    Item {
        id: ring
        anchors.centerIn: parent
        width: Math.min(spinner.width, spinner.height)
        height: width
        readonly property real radius: width / 2 - spinner.thickness
        // Dots half a stroke apart make one smooth stroke.
        readonly property int dots: Math.max(2, Math.ceil(radius * Math.PI * 1.5 / Math.max(0.5, spinner.thickness / 2)) + 1)

        Repeater {
            // Made only while shown: every button carries a hidden one.
            model: spinner.visible && ring.radius > 0 ? ring.dots : 0
            Rectangle {
                required property int index
                readonly property real angle: index / (ring.dots - 1) * Math.PI * 1.5
                width: spinner.thickness
                height: width
                radius: width / 2
                color: spinner.color
                x: ring.width / 2 + ring.radius * Math.cos(angle) - width / 2
                y: ring.height / 2 + ring.radius * Math.sin(angle) - height / 2
            }
        }

        RotationAnimator on rotation {
            from: 0; to: 360; duration: 900
            loops: Animation.Infinite
            running: spinner.visible
        }
    }
}
