import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// A sheet of the main window until its own view stands there: modal over the whole window,
// which takes no clicks while it is open.
//   shown        whether the sheet is presented
//   title, name  as PlaceholderSheet shows them
//   closed()     the sheet was closed, by "Close" or Escape
ModalLayer {
    id: host

    property bool shown: false
    property string title
    property string name

    signal closed

    anchors.fill: parent
    visible: shown
    z: 10

    PlaceholderSheet {
        id: sheet

        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 40
        title: host.title
        name: host.name
        focus: host.shown
        onClosed: host.closed()
    }
}
