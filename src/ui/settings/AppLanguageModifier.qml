import Quillmoss.Foundation
import QtQuick

// The root of a window's content: `content` is built in a loader that builds it anew once the app
// language has switched (after the engine has translated its texts again), so every open window
// shows the new language at once and everything made from the old one starts over.
Item {
    id: modifier

    property Component content
    readonly property alias item: loader.item

    // After each rebuild.
    signal rebuilt

    function rebuild() {
        loader.active = false;
        loader.active = true;
        modifier.rebuilt();
    }

    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight

    Loader {
        id: loader

        anchors.fill: parent
        sourceComponent: modifier.content
    }
    Connections {
        target: AppLanguage

        // Later, not inside the switch: whatever made the choice may be part of the content.
        function onChanged() {
            Qt.callLater(modifier.rebuild); // qmllint disable type
        }
    }
}
