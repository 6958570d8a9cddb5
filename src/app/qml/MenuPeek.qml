import Quillmoss.App
import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The menu bar panel in miniature, drawn from the user's own apps: a header, then up to three
// rows downloading, waiting and offering an update by their place. A picture only: nothing in
// it takes input and assistive technology does not see it.
//   presenter  a MenuPeekPresenter
PeekPaper {
    id: peek

    required property MenuPeekPresenter presenter
    readonly property font caption: Typography.font(Typography.SystemMonospaced, 11, Font.Normal, 0.22)

    enabled: false
    Accessible.ignored: true

    Item {
        width: peek.width - 24
        height: header.implicitHeight + 16

        Text {
            id: header

            anchors.verticalCenter: parent.verticalCenter
            text: "QUILLMOSS"
            textFormat: Text.PlainText
            font: peek.caption
            color: AppPalette.inkSecondary
        }
        SymbolImage {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow.clockwise"
            size: 10
            weight: "semibold"
            color: AppPalette.inkSecondary
        }
    }
    Repeater {
        model: peek.presenter.rows

        Column {
            id: entry

            required property peekEntry row

            // The paper's column, as wide as the paper.
            width: parent.width - 24

            Rule {
                weight: 1
            }
            PeekRow {
                width: parent.width
                iconPath: entry.row.iconPath
                name: entry.row.name
                detail: entry.row.detail

                PeekMark {
                    kind: entry.row.kind
                }
            }
        }
    }
}
