import Quillmoss.Foundation
import QtQuick

// A gallery sheet drawn as a strip of frames: the inspector draws it, calls turn() and draws it
// again at moments after, setting `elapsed`, which each frame shows in its bottom trailing
// corner (or where the sheet puts `stampText`). Setting `turned` back to false asks the sheet to
// stand as it did before the turn.
Rectangle {
    id: strip

    // Milliseconds since turn(), or -1 before it.
    property int elapsed: -1
    property bool turned: false
    property bool cornerStamp: true
    readonly property string stampText: elapsed < 0 ? "before" : elapsed + " ms"

    function turn() {
        turned = true;
    }

    color: AppPalette.canvas

    Text {
        z: 1
        visible: strip.cornerStamp
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        text: strip.stampText
        font: Typography.smallCaps
        color: AppPalette.inkSecondary
    }
}
