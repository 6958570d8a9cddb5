import Quillmoss.Foundation
import Quillmoss.Tools
import QtQuick

// The mark of an app or of the tools step of a move import: a spinner while installing, a tick
// once installed, a red mark with the failure as its help, nothing otherwise.
//   mark      "", "installing", "installed" or "failed"
//   failure   the failure, shown as written
Item {
    id: stateMark

    property string mark
    property string failure

    implicitWidth: 16
    implicitHeight: 16
    visible: mark !== ""

    SmallSpinner {
        anchors.centerIn: parent
        visible: stateMark.mark === "installing"
    }
    SymbolImage {
        anchors.centerIn: parent
        visible: stateMark.mark === "installed" || stateMark.mark === "failed"
        name: stateMark.mark === "failed" ? "exclamationmark.circle.fill" : "checkmark.circle.fill"
        color: stateMark.mark === "failed" ? AppPalette.alert : AppPalette.accent
        size: 14

        HoverTip {
            enabled: stateMark.mark === "failed"
            text: stateMark.failure
        }
    }
}
