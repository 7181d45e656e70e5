import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic as Basic

// A dialog or sheet over a screen: while it is open it holds the focus, so no key reaches the screen
// beneath; when it closes the control that had the focus before it opened gets it back.
Basic.Popup {
    id: dialog
    // Takes the focus once the dialog is open (the dialog itself when none is given).
    property Item initialFocus: null
    property Item _opener: null

    modal: true
    focus: true
    onAboutToShow: _opener = parent ? parent.Window.activeFocusItem : null
    onOpened: if (initialFocus) initialFocus.forceActiveFocus()
    onClosed: {
        const opener = _opener
        _opener = null
        if (opener && opener.visible && opener.enabled)
            opener.forceActiveFocus()
    }
}
