import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// The (i) that explains a setting: `text` shows in a popup under it once the pointer has rested
// there 0.35 s (any wait that ends with the pointer there opens it), leaving closes it at once,
// and a click opens or closes it without waiting. The popup is 260 wide and wraps the text.
T.AbstractButton {
    id: info

    // `text` is the help text.
    readonly property bool showing: tip.showing
    readonly property bool hovering: tip.hovering
    readonly property alias tip: tip

    implicitWidth: 18
    implicitHeight: 18
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: info.text
    onClicked: tip.toggle()

    contentItem: Item {}
    background: Item {
        SymbolImage {
            anchors.centerIn: parent
            name: info.showing || info.hovering ? "info.circle.fill" : "info.circle"
            size: 12
            color: info.showing || info.hovering ? AppPalette.ink : AppPalette.inkSecondary
        }
    }
    HoverTip {
        id: tip

        text: info.text
        everyWaitOpens: true
        clickToggles: true
        ground: AppPalette.canvas
        tipWidth: 260
        horizontalPadding: 12
        verticalPadding: 12
    }
}
