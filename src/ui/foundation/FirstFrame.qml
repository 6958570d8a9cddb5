import QtQuick

// Comes true as the window it lies in draws its first frame with it, and stays true. A layout
// that settles before then (sizes arriving as the window is made) was never seen, so a
// transition that waits for `drawn` does not ease it.
Item {
    id: watch

    property bool drawn: false

    visible: false

    Connections {
        target: watch.Window.window
        enabled: !watch.drawn

        // Emitted on this thread once the frame's layout is done, before the frame is drawn.
        function onAfterAnimating() {
            watch.drawn = true;
        }
    }
}
