pragma Singleton
import QtQuick

// The one dark theme and the fonts. Mirrors AppTheme::darkTheme() of the core.
QtObject {
    readonly property color primary: "#E50914"
    readonly property color textOnPrimary: "#000000"
    readonly property color secondary: "#03DAC6"
    readonly property color error: "#CF6679"
    readonly property color background: "#0A0A0A"
    readonly property color textOnBackground: "#FFFFFF"
    readonly property color surface: "#1A1A1A"
    readonly property color textOnSurface: "#FFFFFF"
    readonly property color fieldFill: "#1A1A1A"
    readonly property color fieldOutline: "#333333"
    readonly property color fieldLabel: "#999999"
    readonly property int fieldRadius: 12
    readonly property int buttonFontSize: 16
    readonly property int buttonMinHeight: 54
    readonly property int buttonRadius: 12
    readonly property color dimText: "#999999"
    readonly property color brand: "#7B68EE"
    readonly property color amber: "#FFC107"
    readonly property color green: "#4CAF50"
    readonly property color errorRed: "#F44336"
    readonly property color lightRed: "#EF9A9A"

    readonly property string fontFamily: "Roboto"
    readonly property string iconFont: "Material Icons"
    readonly property string emojiFont: "Noto Color Emoji"

    readonly property int focusAnimationMs: 150
    // The application's pictures; a screen may be given another root (a missing one shows fallbacks).
    readonly property url assetRoot: "qrc:/Velkaran/Ui/assets/images/"
}
