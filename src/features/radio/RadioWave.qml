import QtQuick
import Velkaran.Ui

// The sound bars: three bars that move while playing, each with its own pace, and rest still and grey
// otherwise.
Row {
    id: wave
    property bool playing: false
    spacing: 1
    height: 12

    Repeater {
        model: [400, 550, 700]
        delegate: Item {
            id: slot
            required property int modelData
            property real value: 0.3
            width: 3
            height: wave.height
            Rectangle {
                anchors.bottom: parent.bottom
                width: 3
                height: wave.playing ? 12 * slot.value : 4
                color: wave.playing ? Theme.primary : Theme.dimText
            }
            SequentialAnimation on value {
                running: wave.playing
                loops: Animation.Infinite
                NumberAnimation { from: 0.3; to: 1.0; duration: slot.modelData }
                NumberAnimation { from: 1.0; to: 0.3; duration: slot.modelData }
            }
        }
    }
}
