import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// "When to install": the install switches, while quiet hours are on their hours, and the pause
// of automatic installs. The pause control belongs to the menu bar's module, which stands on this
// one, so it is loaded by its address and only when a pause presenter is given.
//   updates   the UpdateSettingsPresenter
Column {
    id: content

    property UpdateSettingsPresenter updates: null

    spacing: 12

    Toggle34 {
        width: parent.width
        label: qsTranslate("Quillmoss", "Install when I quit the app")
        info: qsTranslate("Quillmoss", "Quillmoss never quits an app to update it. With this on, an update waiting on an open app installs the moment you quit it.")
        isOn: content.updates !== null && content.updates.model.updateOnQuit
        onToggled: value => content.updates.model.updateOnQuit = value
    }
    Toggle34 {
        width: parent.width
        label: qsTranslate("Quillmoss", "Wait for Wi-Fi and power")
        info: qsTranslate("Quillmoss", "Automatic installs pause on Low Data Mode, a phone hotspot, or a battery below 20%.")
        isOn: content.updates !== null && content.updates.model.carefulAutoInstalls
        onToggled: value => content.updates.model.carefulAutoInstalls = value
    }
    Toggle34 {
        width: parent.width
        label: qsTranslate("Quillmoss", "Only during quiet hours")
        info: qsTranslate("Quillmoss", "Critical updates don’t wait.")
        isOn: content.updates !== null && content.updates.model.quietHoursEnabled
        onToggled: value => content.updates.model.quietHoursEnabled = value
    }
    Row {
        visible: content.updates !== null && content.updates.model.quietHoursEnabled
        leftPadding: 46
        spacing: 8

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTranslate("Quillmoss", "From")
            color: AppPalette.inkSecondary
            font: Typography.font(Typography.ArchivoRegular, 13)
        }
        HourPicker {
            anchors.verticalCenter: parent.verticalCenter
            label: qsTranslate("Quillmoss", "Quiet hours start")
            hour: content.updates !== null ? content.updates.model.quietStartHour : -1
            onPicked: value => content.updates.model.quietStartHour = value
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTranslate("Quillmoss", "to")
            color: AppPalette.inkSecondary
            font: Typography.font(Typography.ArchivoRegular, 13)
        }
        HourPicker {
            anchors.verticalCenter: parent.verticalCenter
            label: qsTranslate("Quillmoss", "Quiet hours end")
            hour: content.updates !== null ? content.updates.model.quietEndHour : -1
            onPicked: value => content.updates.model.quietEndHour = value
        }
    }
    Item {
        visible: pauseControl.active
        width: parent.width
        height: Math.max(pauseLabel.implicitHeight, pauseControl.item !== null ? (pauseControl.item as Item).implicitHeight : 0) + 8

        Text {
            id: pauseLabel

            anchors.verticalCenter: parent.verticalCenter
            text: qsTranslate("Quillmoss", "Pause automatic updates")
            color: AppPalette.ink
            font: Typography.font(Typography.ArchivoRegular, 13)
        }
        Loader {
            id: pauseControl

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            active: content.updates !== null && content.updates.pause !== null
            source: active ? "qrc:/qt/qml/Quillmoss/MenuBar/AutopilotPauseControl.qml" : ""
            onLoaded: item.presenter = content.updates.pause
        }
    }
}
