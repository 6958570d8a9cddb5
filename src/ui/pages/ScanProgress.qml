import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The bar of a running scan, with its percentage under it on the trailing side.
//   done, total    apps checked of all; a total below 1 is an unknown share (and no percentage)
//   barHeight      the bar's height
//   showsPercent   whether the percentage shows
Column {
    id: scan

    property int done: 0
    property int total: 0
    property real barHeight: 3
    property bool showsPercent: false

    spacing: Metrics.spacingSmall

    ProgressCapsule {
        id: bar

        width: scan.width
        height: scan.barHeight
        fraction: scan.total < 1 ? undefined : scan.done / scan.total
        track: AppPalette.controlStrong
        fill: AppPalette.accent
    }

    RollingCount {
        objectName: "scanPercent"
        anchors.right: parent.right
        visible: scan.showsPercent && scan.total > 0
        text: bar.percentText
        font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
        color: AppPalette.inkSecondary
        duration: Motion.milliseconds(0.18)
        curve: Motion.easeOut
    }
}
