import Quillmoss.Foundation
import QtQuick

// Counts that roll, drawn as a strip of frames: the inspector draws the sheet, calls turn() and
// draws it again at moments of the turn (the time in ms above each frame). Beside them, digits
// in the proportional face and in its tabular copy.
StripSheet {
    id: sheet

    readonly property var turns: [
        {"from": "19", "to": "20", "curve": "spring 0.5 s"},
        {"from": "10", "to": "11", "curve": "spring 0.5 s"},
        {"from": "9", "to": "10", "curve": "spring 0.5 s"},
        {"from": "99 selected", "to": "100 selected", "curve": "spring 0.2 s"},
        {"from": "Updating 2 of 3", "to": "Updating 3 of 3", "curve": "spring 0.5 s"},
        {"from": "46%", "to": "47%", "curve": "ease-out 0.18 s"}
    ]

    width: 220
    height: content.implicitHeight + 32
    cornerStamp: false

    Column {
        id: content

        x: 16
        y: 16
        spacing: 14

        Text {
            text: sheet.stampText
            font: Typography.smallCaps
            color: AppPalette.inkSecondary
        }
        Repeater {
            model: sheet.turns

            RollingCount {
                required property var modelData

                text: sheet.turned ? modelData.to : modelData.from
                font: Typography.tabularFigures(Typography.font(Typography.ArchivoMedium, 22))
                color: AppPalette.ink
                duration: modelData.curve === "spring 0.2 s" ? Motion.springMilliseconds(0.2)
                        : modelData.curve === "ease-out 0.18 s" ? Motion.milliseconds(0.18)
                        : Motion.springMilliseconds(0.5)
                curve: modelData.curve === "spring 0.2 s" ? Motion.spring(0.2)
                     : modelData.curve === "ease-out 0.18 s" ? Motion.easeOut : Motion.spring(0.5)
            }
        }
        Rule {
            width: 188
        }
        // The same digits in the face and in its tabular copy, right-aligned: the copy's columns line up.
        Grid {
            rows: 4
            flow: Grid.TopToBottom
            columnSpacing: 16
            rowSpacing: 2

            Repeater {
                model: ["1111", "8888", "1907", "proportional", "1111", "8888", "1907", "tabular"]

                Text {
                    required property int index
                    required property string modelData

                    width: 86
                    horizontalAlignment: Text.AlignRight
                    text: modelData
                    font: index % 4 === 3 ? Typography.smallCaps
                          : index < 4 ? Typography.font(Typography.ArchivoMedium, 22)
                          : Typography.tabularFigures(Typography.font(Typography.ArchivoMedium, 22))
                    color: index % 4 === 3 ? AppPalette.inkSecondary : AppPalette.ink
                }
            }
        }
    }
}
