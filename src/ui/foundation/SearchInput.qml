import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// The line of a search field: the magnifying glass at its start, the query in `font` with
// `prompt` while it is empty, and at its end, while `clearShown`, a button that clears without
// taking the focus; what the owner puts in the line is that button's face. With a query,
// Escape stops at the field, ahead of the window's shortcuts, and reports escaped(); on an
// empty field it goes on to the window. What a clear does is the owner's.
//   prompt, font
//   gap          between the glass and the query, and between the query and the button
//   text         the query
//   input, clearButton
//   edited(text), escaped(), clearClicked()
FocusScope {
    id: line

    property string prompt
    property font font
    property real gap: 12
    property bool clearShown: false
    property alias text: input.text
    readonly property alias input: input
    readonly property alias clearButton: clearButton
    default property alias clearFace: clearButton.data

    signal edited(string text)
    signal escaped
    signal clearClicked

    implicitHeight: Math.max(input.implicitHeight, glass.height)

    SymbolImage {
        id: glass

        x: 14
        anchors.verticalCenter: parent.verticalCenter
        name: "magnifyingglass"
        size: 13
        weight: "medium"
        color: AppPalette.inkSecondary
    }

    T.TextField {
        id: input

        x: glass.x + glass.width + line.gap
        width: Math.max(0, (clearButton.visible ? clearButton.x - line.gap : line.width - 14) - x)
        anchors.verticalCenter: parent.verticalCenter
        focus: true
        padding: 0
        font: line.font
        color: AppPalette.ink
        placeholderTextColor: AppPalette.inkFaint
        selectByMouse: true
        verticalAlignment: TextInput.AlignVCenter
        implicitHeight: Math.max(contentHeight, promptText.implicitHeight)
        Accessible.name: line.prompt
        onTextEdited: line.edited(text)

        // A window shortcut sees Escape before the field unless the field claims it here:
        // only a query to clear is worth keeping it from the window.
        Keys.onShortcutOverride: event => {
            event.accepted = event.key === Qt.Key_Escape && input.text.length > 0;
        }
        Keys.onEscapePressed: event => {
            event.accepted = input.text.length > 0;
            if (event.accepted)
                line.escaped();
        }

        Text {
            id: promptText

            width: parent.width
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: line.prompt
            font: input.font
            color: input.placeholderTextColor
            elide: Text.ElideRight
            visible: input.length === 0 && input.preeditText === ""
        }
    }

    T.AbstractButton {
        id: clearButton

        x: line.width - 14 - width
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 13
        implicitHeight: 13
        visible: line.clearShown
        hoverEnabled: true
        // A click leaves the focus where it is.
        focusPolicy: Qt.NoFocus
        Accessible.role: Accessible.Button
        Accessible.name: qsTranslate("Quillmoss", "Clear search")
        onClicked: line.clearClicked()
    }
}
