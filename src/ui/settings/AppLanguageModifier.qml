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

    // Sized by bindings, not anchors: anchors take hold only once the content is complete, and
    // the content would be laid out first at no size at all.
    Loader {
        id: loader

        width: modifier.width
        height: modifier.height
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
