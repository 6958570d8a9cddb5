import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// "Quillmoss itself": whether it checks for its own updates, "Check now" and when it last did.
//   content   the SettingsContentPresenter
Column {
    id: selfUpdate

    property SettingsContentPresenter content: null

    spacing: 12

    Toggle34 {
        width: parent.width
        label: qsTranslate("Quillmoss", "Check for Quillmoss updates automatically")
        isOn: selfUpdate.content !== null && selfUpdate.content.automaticallyChecks
        onToggled: value => selfUpdate.content.automaticallyChecks = value
    }
    Row {
        spacing: 12

        QMButton {
            anchors.verticalCenter: parent.verticalCenter
            title: qsTranslate("Quillmoss", "Check now")
            kind: "compact"
            enabled: selfUpdate.content !== null && selfUpdate.content.canCheck
            onClicked: selfUpdate.content.checkNow()
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: selfUpdate.content !== null ? selfUpdate.content.lastCheckedText : ""
            color: AppPalette.inkSecondary
            font: Typography.font(Typography.SystemMonospaced, 11, Font.Normal, 0.22)
        }
    }
}
