// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import QtQuick

// A heading inside a block.
Text {
    Accessible.role: Accessible.Heading
    color: Palette.ink
    font: Typography.font(Typography.ArchivoMedium, 13)
}
