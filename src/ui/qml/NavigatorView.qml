import QtQuick
import QtQuick.Controls.Basic as Basic
import Velkaran.Ui

// Shows the screens of a ScreenNavigator: each operation with the cross-fade length it was given.
Basic.StackView {
    id: stack
    required property ScreenNavigator navigator
    property int transitionMs: 300

    function show(operation, view, model, ms) {
        stack.transitionMs = ms
        let item = null
        if (operation === "push" || stack.depth === 0)
            item = stack.push(view, { "model": model })
        else if (operation === "replace")
            item = stack.replace(stack.currentItem, view, { "model": model })
        else
            item = stack.replace(null, view, { "model": model })
        stack.navigator.attachView(model, item)
    }

    Connections {
        target: stack.navigator
        function onPushRequested(view, model, ms) { stack.show("push", view, model, ms) }
        function onReplaceRequested(view, model, ms) { stack.show("replace", view, model, ms) }
        function onReplaceAllRequested(view, model, ms) { stack.show("all", view, model, ms) }
        function onPopRequested(ms) { stack.transitionMs = ms; stack.pop() }
    }

    pushEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: stack.transitionMs } }
    pushExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack.transitionMs } }
    popEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: stack.transitionMs } }
    popExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack.transitionMs } }
    replaceEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: stack.transitionMs } }
    replaceExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack.transitionMs } }
}
