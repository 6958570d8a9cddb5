import QtQuick

// Escape in the window runs `activated`, once a press. It takes no space, is never seen and is
// hidden from assistive technology; a view includes it while Escape means something there.
Item {
    id: escapeShortcut

    signal activated

    width: 0
    height: 0
    opacity: 0
    Accessible.ignored: true

    Shortcut {
        sequence: "Escape"
        context: Qt.WindowShortcut
        autoRepeat: false
        enabled: escapeShortcut.enabled
        onActivated: escapeShortcut.activated()
    }
}
