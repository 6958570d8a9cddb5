import Quillmoss.Foundation
import Quillmoss.MenuBar
import QtQuick

// The password field in the look of the app's text field: a bullet for each character typed
// into the secure field underneath, the placeholder while it is empty, and the ink outline
// while it has the keyboard focus. The owner gives it its width.
SecureField {
    id: field

    property string placeholderText: qsTranslate("Quillmoss", "Password")
    readonly property alias focusLine: frame.focusLine

    implicitHeight: 36
    Accessible.role: Accessible.EditableText
    Accessible.passwordEdit: true
    Accessible.name: placeholderText

    FieldFrame {
        id: frame

        anchors.fill: parent
        focused: field.activeFocus
    }
    Text {
        x: 16
        width: field.width - 32
        height: field.height
        verticalAlignment: Text.AlignVCenter
        // Only how many characters there are, never what they are.
        text: "\u2022".repeat(field.length)
        font: Typography.font(Typography.ArchivoRegular, Metrics.textLarge)
        color: AppPalette.ink
        clip: true
        visible: field.length > 0
    }
    Text {
        x: 16
        width: field.width - 32
        height: field.height
        verticalAlignment: Text.AlignVCenter
        text: field.placeholderText
        font: Typography.font(Typography.ArchivoRegular, Metrics.textLarge)
        color: AppPalette.inkFaint
        elide: Text.ElideRight
        visible: field.empty
    }
}
