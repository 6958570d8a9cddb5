// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// The Settings window's search bar: a capsule of surface colour, 40 high, outlined in the
// faint ink while the field has the focus and in the rule colour otherwise; a magnifying glass,
// the text in Archivo and, from the first character typed, a button that clears text and
// results at once. Escape in the field empties the text only; the results follow. The host owns
// the text (`text`, with `edited` for the user's changes) and says what the buttons do.
FocusScope {
    id: field

    property string text
    readonly property bool focused: input.activeFocus
    readonly property alias input: input
    readonly property alias clearButton: clearButton

    signal edited(string text)
    signal cleared()
    signal escaped()

    implicitWidth: 300
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Palette.surface
        border.width: 1
        border.color: field.focused ? Palette.inkFaint : Palette.hairline
    }

    SymbolImage {
        id: glass

        x: 14
        anchors.verticalCenter: parent.verticalCenter
        name: "magnifyingglass"
        size: 13
        weight: "medium"
        color: Palette.inkSecondary
    }

    T.TextField {
        id: input

        x: glass.x + glass.width + 8
        width: (clearButton.visible ? clearButton.x - 8 : field.width - 14) - x
        anchors.verticalCenter: parent.verticalCenter
        focus: true
        padding: 0
        text: field.text
        font: Typography.font(Typography.ArchivoRegular, 14)
        color: Palette.ink
        placeholderTextColor: Palette.inkFaint
        selectByMouse: true
        verticalAlignment: TextInput.AlignVCenter
        implicitHeight: Math.max(contentHeight, promptText.implicitHeight)
        Accessible.name: promptText.text
        onTextEdited: field.edited(text)

        // The window's shortcuts see Escape before the field unless the field claims it here.
        Keys.onShortcutOverride: event => {
            event.accepted = event.key === Qt.Key_Escape && input.text.length > 0;
        }
        Keys.onEscapePressed: event => {
            event.accepted = input.text.length > 0;
            if (event.accepted)
                field.escaped();
        }

        Text {
            id: promptText

            width: parent.width
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: qsTranslate("Quillmoss", "Search settings")
            font: input.font
            color: input.placeholderTextColor
            elide: Text.ElideRight
            visible: input.length === 0 && input.preeditText === ""
        }
    }

    T.AbstractButton {
        id: clearButton

        x: field.width - 14 - width
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 13
        implicitHeight: 13
        visible: field.text.length > 0
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        Accessible.role: Accessible.Button
        Accessible.name: qsTranslate("Quillmoss", "Clear search")
        onClicked: field.cleared()

        FlatButtonStyle {
            anchors.fill: parent
            pressed: clearButton.pressed

            SymbolImage {
                anchors.centerIn: parent
                name: "xmark.circle.fill"
                size: 13
                color: Palette.inkFaint
            }
        }
    }
}
