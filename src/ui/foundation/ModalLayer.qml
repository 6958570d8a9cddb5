import QtQuick

// The layer of a sheet, an alert or a question: it dims what lies below and takes every press,
// hover and scroll, so only what it holds can be reached. The owner places it (over the whole
// window or the view) and says when it shows; what it holds lies over the dimming.
// Whatever lies on top has the keys: the layer takes the keyboard when it shows (for the item
// it holds with focus, else for itself) and claims Escape before any shortcut of the window, so
// a page's Escape never acts under a cover. Escape that nothing it holds takes is escaped(), the
// owner's way out (close, cancel).
//   holdsKeys  false where something else has the keys over it (a popup's dimming)
//   escaped()
FocusScope {
    id: layer

    property bool holdsKeys: true

    signal escaped

    function takeKeys() {
        if (holdsKeys && visible)
            forceActiveFocus();
    }

    onVisibleChanged: takeKeys()
    Component.onCompleted: takeKeys()
    Keys.onShortcutOverride: event => event.accepted = layer.holdsKeys && event.key === Qt.Key_Escape
    Keys.onEscapePressed: layer.escaped()

    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.18
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel => wheel.accepted = true
    }
}
