import Quillmoss.Foundation
import QtQuick

// A heading inside a block.
Text {
    Accessible.role: Accessible.Heading
    color: AppPalette.ink
    font: Typography.font(Typography.ArchivoMedium, 13)
}
