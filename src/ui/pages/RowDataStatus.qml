import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The status and bar of an app row while a backup or restore of its data runs.
//   appName   the app's name, for assistive technology
//   entry     the copy (its kind "backingUp" or "restoring"); a total below 1 is an unknown
//             share
//   bundleID  instead of `entry`: the copy of this app's data that runs now, as `progress`
//             (DataProgress) reports it
// The bytes copied show as a tip under the pointer once the size is known.
Item {
    id: row

    property string appName
    property rowDataCopy entry
    property string bundleID
    property DataProgress progress: null
    readonly property alias statusText: status.text

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Accessible.role: Accessible.StaticText
    Accessible.name: status.accessibleLabel

    ProgressStatus {
        id: status

        kind: ProgressStatus.Data
        appName: row.appName
        entry: row.entry
        bundleID: row.bundleID
        progress: row.progress
    }

    Column {
        id: column

        anchors.right: parent.right
        spacing: Metrics.spacingTight

        Text {
            anchors.right: parent.right
            text: status.text
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
            maximumLineCount: 1
            font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
            color: AppPalette.accent
            Accessible.ignored: true
        }

        ProgressCapsule {
            anchors.right: parent.right
            width: 82
            height: 3
            fraction: status.fraction
            fill: AppPalette.accent
            Accessible.ignored: true
        }
    }

    HoverTip {
        enabled: status.help !== ""
        text: status.help
    }
}
