import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The History page in the gallery over the sample Mac's history: every kind, outcome and
// trigger, the failed update expanded; below it a visit whose search matches nothing, and a
// glyph's bubble shown whole over the row above its own.
Rectangle {
    id: sheet

    required property QtObject page
    required property QtObject searched

    width: 1000
    height: column.implicitHeight + 48
    color: AppPalette.canvas

    Column {
        id: column

        x: 24
        y: 24
        width: parent.width - 48
        spacing: Metrics.spacingPage

        HistoryPage {
            width: parent.width
            presenter: sheet.page
        }
        HistoryPage {
            width: parent.width
            presenter: sheet.searched
        }
        // A row whose glyph shows its bubble over the row above it, whole.
        Column {
            width: parent.width

            Rectangle {
                width: parent.width
                height: 44
                radius: Metrics.radiusRow
                color: AppPalette.hover
            }
            Rectangle {
                width: parent.width
                height: 44
                radius: Metrics.radiusRow
                color: AppPalette.surface

                StatusGlyph {
                    x: 240
                    anchors.verticalCenter: parent.verticalCenter
                    hovering: true
                    symbol: "externaldrive.badge.exclamationmark"
                    tint: "inkSecondary"
                    label: "Some files were in use and were left out of this backup, which took a long while"
                }
            }
        }
    }
}
