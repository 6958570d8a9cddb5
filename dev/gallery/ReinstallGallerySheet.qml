import Quillmoss.Foundation
import Quillmoss.Backups
import QtQuick

// The reinstall sheet in the gallery: Oldpaint with no data kept, and Oldpaint with data saved
// by another version, the box on and its warning.
Rectangle {
    id: sheet

    required property QtObject page
    required property QtObject searched
    property bool ready: true

    width: 24 + 420 + 24 + 420 + 24
    height: Math.max(withoutData.height, withData.height) + 48
    color: AppPalette.control

    ReinstallSheet {
        id: withoutData

        x: 24
        y: 24
        height: implicitHeight
        presenter: sheet.page.reinstallSheet
    }
    ReinstallSheet {
        id: withData

        x: 24 + 420 + 24
        y: 24
        height: implicitHeight
        presenter: sheet.searched.reinstallSheet
    }
}
