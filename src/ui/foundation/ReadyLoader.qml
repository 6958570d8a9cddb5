import QtQuick

// Makes its view once the presenter the view reads has started, handing the presenter over with
// the view's other first properties: no binding of the view ever reads a presenter before then,
// and the view's file sees everything it reads as properties of its own. A new view replaces the
// one made.
//   view         the view's file, as Qt.resolvedUrl gives it in the file that names it
//   ready        whether the view's presenter has started
//   properties   the view's first properties, its presenter among them; read at each making
// The view takes the loader's size where the loader is given one.
Loader {
    id: gate

    required property url view
    required property bool ready
    property var properties: ({})

    function load() {
        if (gate.ready && String(gate.source) !== String(gate.view))
            gate.setSource(gate.view, gate.properties);
    }

    onReadyChanged: load()
    onViewChanged: load()
    Component.onCompleted: load()
}
