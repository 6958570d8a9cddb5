import Quillmoss.Backups
import Quillmoss.Foundation
import QtQuick

// What one data backup holds: a line per copied folder and the names left out of the copy.
// The user can select and copy the texts.
//   lines      a line per copied folder
//   leftOut    the line of the names left out; empty shows none
Column {
    id: list

    property list<string> lines
    property string leftOut

    spacing: Metrics.spacingTight

    Repeater {
        model: list.lines

        delegate: TextEdit {
            required property string modelData

            objectName: "locationLine"
            width: Math.min(implicitWidth, parent.width)
            text: modelData
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.NoWrap
            clip: true
            color: AppPalette.ink
            selectionColor: AppPalette.accentWash
            selectedTextColor: AppPalette.ink
            font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
        }
    }
    TextEdit {
        objectName: "leftOut"
        width: list.width
        visible: list.leftOut !== ""
        text: list.leftOut
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        color: AppPalette.inkSecondary
        selectionColor: AppPalette.accentWash
        selectedTextColor: AppPalette.ink
        font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
    }
}
