import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick
import QtQuick.Shapes

// What a running rollback shows above the page (its card is the page area's).
//   appName   the app rolled back, as its record names it
//   bundleID  its bundle identifier, empty when unknown; its data restore, while one runs,
//             fills the bar and counts the bytes
//   progress  where that restore reports (DataProgress)
//   undoing   it is the undo of a rollback, which puts the newer version back
// The width is the user's.
Column {
    id: view

    property string appName
    property string bundleID
    property DataProgress progress: null
    property bool undoing: false
    readonly property alias statusText: status.text

    spacing: Metrics.spacingLarge

    ProgressStatus {
        id: status

        kind: view.undoing ? ProgressStatus.Undo : ProgressStatus.Rollback
        bundleID: view.bundleID
        appName: view.appName
        progress: view.progress
    }

    Item {
        width: view.width
        height: Math.max(caption.height, spinner.height)

        SmallCapsLabel {
            id: caption

            anchors.verticalCenter: parent.verticalCenter
            caption: status.caption
        }
        Text {
            anchors.left: caption.right
            anchors.leftMargin: 16
            anchors.right: spinner.left
            anchors.rightMargin: 16
            anchors.baseline: caption.baseline
            text: view.appName
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
            maximumLineCount: 1
            elide: Text.ElideRight
            font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
            color: AppPalette.ink
        }
        // The system's small activity indicator: a three-quarter ring turning once a second.
        Shape {
            id: spinner

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16

            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
                running: spinner.visible
            }

            ShapePath {
                strokeColor: AppPalette.inkSecondary
                strokeWidth: 2
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap

                PathAngleArc {
                    centerX: 8
                    centerY: 8
                    radiusX: 6.5
                    radiusY: 6.5
                    startAngle: 0
                    sweepAngle: 270
                }
            }
        }
    }

    ProgressCapsule {
        width: view.width
        height: 6
        fraction: status.fraction
        track: AppPalette.controlStrong
        fill: AppPalette.accent
    }

    Text {
        width: view.width
        text: status.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
        color: AppPalette.inkSecondary
    }
}
