import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick
import QtQuick.Layouts

// One entry of the updates table: an update's row, or the App Store note above the first
// store-only row, with a hairline above where the table says. The first entries fade in one
// after another when the table says so. It lies in the table's column of rows.
Column {
    id: entry

    required property string kind
    required property string bundleID
    required property bool ruleAbove
    required property real staggerDelay
    required property TableRowPresenter row
    // The window finds the row of a highlighted update by this.
    readonly property string scrollID: entry.bundleID
    // The table's column of rows is its parent, the table that column's.
    readonly property RuledTablePresenter table: (parent?.parent as RuledTable)?.presenter ?? null
    readonly property bool settled: (entry.table?.revealed ?? false) || !(entry.table?.staggerIn ?? false)

    width: parent?.width ?? 0
    opacity: entry.settled ? 1 : 0
    transform: Translate {
        y: entry.settled ? 0 : 6

        Behavior on y {
            enabled: !Motion.reduceMotion

            SequentialAnimation {
                PauseAnimation {
                    duration: Motion.milliseconds(entry.staggerDelay)
                }
                NumberAnimation {
                    duration: Motion.milliseconds(0.25)
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Motion.easeOut
                }
            }
        }
    }

    Behavior on opacity {
        enabled: !Motion.reduceMotion

        SequentialAnimation {
            PauseAnimation {
                duration: Motion.milliseconds(entry.staggerDelay)
            }
            NumberAnimation {
                duration: Motion.milliseconds(0.25)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.easeOut
            }
        }
    }

    Rule {
        visible: entry.ruleAbove
    }

    RowLayout {
        visible: entry.kind === "note"
        x: 12
        width: entry.width - 24
        height: visible ? implicitHeight + 24 : 0
        spacing: Metrics.spacingMedium

        SmallCapsLabel {
            caption: qsTranslate("Quillmoss", "App Store")
        }
        Text {
            Layout.fillWidth: true
            text: qsTranslate("Quillmoss", "Not part of Update all. Each opens its own page.")
            textFormat: Text.PlainText
            font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
            color: AppPalette.inkSecondary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    TableRow {
        visible: entry.kind === "row"
        width: entry.width
        height: visible ? implicitHeight : 0
        presenter: entry.row
        installedWidth: entry.table?.installedWidth ?? 106
        availableWidth: entry.table?.availableWidth ?? 106
        sizeWidth: entry.table?.sizeWidth ?? 72
        actionWidth: entry.table?.actionColumnWidth ?? 104
        showSize: entry.table?.showsSize ?? false
    }
}
