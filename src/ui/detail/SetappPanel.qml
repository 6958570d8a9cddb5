import Quillmoss.Foundation
import QtQuick

// What the detail says of an app Setapp manages: its capsule, the newer version its developer
// released when there is one, and the way to the Setapp client when it is installed.
Column {
    id: panel

    // The sentence about a newer version; empty: none.
    property string newerText
    property bool clientInstalled: false

    signal openClient

    spacing: Metrics.spacingSmall

    Row {
        width: panel.width
        spacing: Metrics.spacingSmall

        TagCapsule {
            id: capsule

            anchors.verticalCenter: parent.verticalCenter
            text: qsTranslate("Quillmoss", "Managed by Setapp")
            help: qsTranslate("Quillmoss", "Setapp installs and updates this copy. Quillmoss leaves it alone.")
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, panel.width - capsule.width - 8)
            visible: panel.newerText !== ""
            text: panel.newerText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
            color: AppPalette.inkSecondary
        }
    }
    QMButton {
        objectName: "openSetapp"
        visible: panel.clientInstalled
        title: qsTranslate("Quillmoss", "Open Setapp")
        kind: "secondary"
        icon.name: "arrow.up.right"
        onClicked: panel.openClient()
    }
}
