import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// "Move to a new Mac": the export tile, busy while an export gathers, and the import tile, side
// by side and as tall as the taller one needs.
//   general   the GeneralSettingsPresenter
Row {
    id: content

    property GeneralSettingsPresenter general: null

    spacing: 12
    height: Math.max(exportTile.implicitHeight, importTile.implicitHeight)

    MoveTile {
        id: exportTile

        objectName: "exportTile"
        width: (content.width - content.spacing) / 2
        height: content.height
        title: qsTranslate("Quillmoss", "Export…")
        detail: qsTranslate("Quillmoss", "Save your apps, tools and settings to a file.")
        symbol: "square.and.arrow.up"
        goesUp: true
        busy: content.general !== null && content.general.isExporting
        onActivated: if (content.general !== null) content.general.exportMoveFile()
    }
    MoveTile {
        id: importTile

        objectName: "importTile"
        width: (content.width - content.spacing) / 2
        height: content.height
        title: qsTranslate("Quillmoss", "Import…")
        detail: qsTranslate("Quillmoss", "Set up this Mac from a saved file.")
        symbol: "square.and.arrow.down"
        goesUp: false
        onActivated: if (content.general !== null) content.general.importMoveFile()
    }
}
