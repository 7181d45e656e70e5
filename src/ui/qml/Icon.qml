import QtQuick
import Velkaran.Ui

// A Material Design icon by its ligature name ("tv", "person", "lock", ...).
Text {
    property string name
    property real size: 24
    text: name
    font.family: Theme.iconFont
    font.pixelSize: size
    color: Theme.textOnSurface
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
