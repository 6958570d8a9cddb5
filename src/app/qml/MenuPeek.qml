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

            width: peek.width - 24

            Rule {
                weight: 1
            }
            PeekRow {
                width: parent.width
                iconPath: entry.row.iconPath
                name: entry.row.name
                detail: entry.row.detail

                Loader {
                    sourceComponent: [downloading, waiting, offering][entry.row.kind]
                }
            }
        }
    }

    Component {
        id: downloading

        Row {
            spacing: 8

            ProgressCapsule {
                anchors.verticalCenter: parent.verticalCenter
                width: 72
                height: 6
                fraction: 0.42
                track: AppPalette.controlStrong
                fill: AppPalette.accent
            }
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                name: "xmark"
                size: 9
                weight: "semibold"
                color: AppPalette.inkSecondary
            }
        }
    }
    Component {
        id: waiting

        Text {
            text: qsTranslate("Quillmoss", "Waiting")
            textFormat: Text.PlainText
            font: peek.caption
            color: AppPalette.inkSecondary
        }
    }
    Component {
        id: offering

        Rectangle {
            width: update.implicitWidth + 18
            height: 22
            radius: Metrics.radiusButton
            color: AppPalette.accentWash

            Row {
                id: update

                anchors.centerIn: parent
                spacing: 5

                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow.down.to.line"
                    size: 9
                    weight: "semibold"
                    color: AppPalette.accent
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTranslate("Quillmoss", "Update")
                    textFormat: Text.PlainText
                    font: Typography.font(Typography.ArchivoMedium, 11.5, Font.Medium)
                    color: AppPalette.accent
                }
            }
        }
    }
}
