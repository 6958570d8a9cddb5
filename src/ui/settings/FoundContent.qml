import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// "When an update is found": the notification switches and the weekly summary's day.
//   updates   the UpdateSettingsPresenter
Column {
    id: content

    property UpdateSettingsPresenter updates: null

    spacing: 12

    Toggle34 {
        width: parent.width
        label: qsTranslate("Quillmoss", "Notify me about critical updates")
        info: qsTranslate("Quillmoss", "Updates the developer marks as critical, usually because they fix a security problem.")
        isOn: content.updates !== null && content.updates.model.notifySecurity
        onToggled: value => content.updates.model.notifySecurity = value
    }
    Toggle34 {
        width: parent.width
        label: qsTranslate("Quillmoss", "Notify me when updates are available")
        info: qsTranslate("Quillmoss", "One notification per new release, with Update all on it.")
        isOn: content.updates !== null && content.updates.model.notifyUpdates
        onToggled: value => content.updates.model.notifyUpdates = value
    }
    Toggle34 {
        visible: content.updates !== null && content.updates.model.notifyUpdates
        width: parent.width
        label: qsTranslate("Quillmoss", "Send one summary a week")
        info: qsTranslate("Quillmoss", "One notification a week with everything waiting, with Update all on it. Critical updates still notify right away.")
        isOn: content.updates !== null && content.updates.model.weeklySummary
        onToggled: value => content.updates.model.weeklySummary = value
    }
    Row {
        visible: content.updates !== null && content.updates.model.notifyUpdates && content.updates.model.weeklySummary
        leftPadding: 46
        spacing: 8

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTranslate("Quillmoss", "Every")
            color: AppPalette.inkSecondary
            font: Typography.font(Typography.ArchivoRegular, 13)
        }
        WeekdayPicker {
            anchors.verticalCenter: parent.verticalCenter
            label: qsTranslate("Quillmoss", "Summary day")
            weekday: content.updates !== null ? content.updates.model.summaryWeekday : -1
            onPicked: value => content.updates.model.summaryWeekday = value
        }
    }
}
