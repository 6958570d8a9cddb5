import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The status word and bar of an app row while its update job runs; a backup or restore of the
// app's data, while one runs, speaks for the job. A queued job without one shows no bar.
//   job   the job (its state one of "queued", "downloading", "installing", "installed")
//   progress  where the data copies report (DataProgress); none: no copy runs
// The bytes of a data copy show as a tip under the pointer.
Item {
    id: row

    property rowJob job
    property DataProgress progress: null
    readonly property alias statusText: status.text

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Accessible.role: Accessible.StaticText
    Accessible.name: status.accessibleLabel

    ProgressStatus {
        id: status

        kind: ProgressStatus.Job
        job: row.job
        progress: row.progress
    }

    Column {
        id: column

        anchors.right: parent.right
        spacing: Metrics.spacingTight

        RollingCount {
            objectName: "statusText"
            anchors.right: parent.right
            text: status.text
            font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
            color: AppPalette[status.ink]
            Accessible.ignored: true
        }

        ProgressCapsule {
            anchors.right: parent.right
            visible: status.showsBar
            width: 82
            height: 3
            fraction: status.fraction
            fill: AppPalette[status.ink]
            Accessible.ignored: true
        }
    }

    HoverTip {
        enabled: status.help !== ""
        text: status.help
    }
}
