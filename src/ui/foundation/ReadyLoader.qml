import QtQuick

// Makes its view once the presenter the view reads has started, handing the presenter over with
// the view's other first properties: no binding of the view ever reads a presenter before then,
// and the view's file sees everything it reads as properties of its own.
//   view         the view's file; a relative name is taken from the file that names it
//   ready        whether the view's presenter has started
//   properties   the view's first properties, its presenter among them; read once, at loading
// The view takes the loader's size where the loader is given one.
Loader {
    id: gate

    required property url view
    required property bool ready
    property var properties: ({})

    function load() {
        if (gate.ready && gate.status === Loader.Null)
            gate.setSource(gate.view, gate.properties);
    }

    onReadyChanged: load()
    Component.onCompleted: load()
}
