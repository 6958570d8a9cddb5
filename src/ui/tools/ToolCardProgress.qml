import Quillmoss.Foundation
import Quillmoss.Tools
import QtQuick

// A tool manager's card body while its check runs: a spinner and the check's progress.
//   card   the ToolManagerCard it is the body of
Item {
    id: progressBody

    required property ToolManagerCard card

    implicitHeight: progressLine.height + 16

    Row {
        id: progressLine

        x: 12
        y: 16
        spacing: Metrics.spacingSmall

        SmallSpinner {
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "progressText"
            anchors.verticalCenter: parent.verticalCenter
            text: progressBody.card.presenter.progressText
            textFormat: Text.PlainText
            font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
            color: AppPalette.inkSecondary
        }
    }
}
