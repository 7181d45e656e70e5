import QtQuick
import Velkaran.Ui

// A themed screen with nothing on it: the stand-in where a screen is not built yet.
Rectangle {
    property ScreenModel model
    property bool navigationScope: true
    color: Theme.background
}
