import Quillmoss.Foundation
import Quillmoss.Tools
import QtQuick
import QtQuick.Templates as T

// A command the user runs in Terminal, in the monospaced face on one line, with a Copy button
// that reads "Copied" for a moment after each click. A command too long for the line shows its
// beginning and end around an ellipsis; one that fits can be selected in part.
//   clipboard, clock   the window's, which Copy writes to and times "Copied" by; Copy does
//                      nothing without them
//   command   the whole command, which Copy puts on the clipboard
// The width is the user's.
Item {
    id: line

    property var clipboard
    property var clock
    property string command
    readonly property CommandLinePresenter presenter: commandLine
    readonly property font commandFont: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
    readonly property real textWidth: Math.max(0, width - copy.width - 8)
    readonly property bool fits: fullWidth.advanceWidth <= textWidth

    implicitWidth: fullWidth.advanceWidth + 8 + copy.implicitWidth
    implicitHeight: Math.max(cut.implicitHeight, copy.implicitHeight) + 2

    CommandLinePresenter {
        id: commandLine

        clipboard: line.clipboard
        clock: line.clock
        command: line.command
    }
    TextMetrics {
        id: fullWidth

        font: line.commandFont
        text: line.command
    }

    TextInput {
        objectName: "selectableCommand"
        y: 2 + (line.height - 2 - height) / 2
        width: line.textWidth
        visible: line.fits
        text: line.command
        font: line.commandFont
        color: AppPalette.ink
        selectionColor: AppPalette.accentFill
        selectedTextColor: AppPalette.onAccent
        readOnly: true
        selectByMouse: true
        activeFocusOnPress: true
    }
    Text {
        id: cut

        objectName: "elidedCommand"
        y: 2 + (line.height - 2 - height) / 2
        width: line.textWidth
        visible: !line.fits
        text: line.command
        textFormat: Text.PlainText
        font: line.commandFont
        color: AppPalette.ink
        elide: Text.ElideMiddle
        maximumLineCount: 1
    }

    T.AbstractButton {
        id: copy

        objectName: "copyButton"
        x: line.width - width
        y: 2 + (line.height - 2 - height) / 2
        implicitWidth: copyLabel.implicitWidth
        implicitHeight: copyLabel.implicitHeight
        text: copyLabel.text
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: copyLabel.text
        onClicked: line.presenter.copy()

        TextLinkButtonStyle {
            id: copyStyle

            anchors.fill: parent
            pressed: copy.pressed
            hovering: copy.hovered
            focused: copy.visualFocus
            rest: AppPalette.inkSecondary
            hover: AppPalette.ink
            ringRadius: Metrics.radiusTiny

            Text {
                id: copyLabel

                text: line.presenter.buttonTitle
                textFormat: Text.PlainText
                font: Typography.font(Typography.ArchivoMedium, Metrics.textSmall)
                color: copyStyle.color
            }
        }
    }
}
