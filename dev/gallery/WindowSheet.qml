import Quillmoss.Foundation
import Quillmoss.Window
import QtQuick

// The window sheet of the gallery: the main window at its opening size over the sample Mac's
// model after one scan, with the permission banner, both cards and a rollback above the page.
Item {
    id: sheet

    required property QtObject context
    // The page ground fades into a new appearance; the picture waits until it has.
    property bool ready: false
    readonly property bool dark: Appearance.dark

    width: 1180
    height: 744
    onDarkChanged: {
        ready = false;
        settle.restart();
    }

    Timer {
        id: settle

        interval: 500
        running: true
        onTriggered: sheet.ready = true
    }

    MainWindow {
        anchors.fill: parent
        context: sheet.context
    }
}
