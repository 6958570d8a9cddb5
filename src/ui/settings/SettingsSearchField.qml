import Quillmoss.Foundation
import QtQuick

// The Settings window's search bar: a capsule of surface colour, 40 high, outlined in the
// faint ink while the field has the focus and in the rule colour otherwise; a magnifying glass,
// the text in Archivo and, from the first character typed, a button that clears text and
// results at once. Escape in the field empties the text only; the results follow. The host owns
// the text (`text`, with `edited` for the user's changes) and says what the buttons do.
FocusScope {
    id: field

    property string text
    readonly property bool focused: line.input.activeFocus
    readonly property alias input: line.input
    readonly property alias clearButton: line.clearButton

    signal edited(string text)
    signal cleared()
    signal escaped()

    implicitWidth: 300
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: AppPalette.surface
        border.width: 1
        border.color: field.focused ? AppPalette.inkFaint : AppPalette.hairline
    }

    SearchInput {
        id: line

        anchors.fill: parent
        focus: true
        prompt: qsTranslate("Quillmoss", "Search settings")
        font: Typography.font(Typography.ArchivoRegular, Metrics.textLarge)
        gap: 8
        text: field.text
        clearShown: field.text.length > 0
        onEdited: text => field.edited(text)
        onEscaped: field.escaped()
        onClearClicked: field.cleared()

        FlatButtonStyle {
            anchors.fill: parent
            pressed: line.clearButton.pressed

            SymbolImage {
                anchors.centerIn: parent
                name: "xmark.circle.fill"
                size: 13
                color: AppPalette.inkFaint
            }
        }
    }
}
