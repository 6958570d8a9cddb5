import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// "When an update is found": the notification switches and the weekly summary's day.
//   updates   the UpdateSettingsPresenter
Column {
    id: content

    property QtObject updates: null
    readonly property QtObject model: updates !== null ? updates.model : null

    spacing: 12

    Toggle34 {
        width: parent.width
        label: qsTranslate("Quillmoss", "Notify me about critical updates")
        info: qsTranslate("Quillmoss", "Updates the developer marks as critical, usually because they fix a security problem.")
        isOn: content.model !== null && content.model.notifySecurity
        onToggled: value => content.model.notifySecurity = value
    }
    Toggle34 {
        width: parent.width
        label: qsTranslate("Quillmoss", "Notify me when updates are available")
        info: qsTranslate("Quillmoss", "One notification per new release, with Update all on it.")
        isOn: content.model !== null && content.model.notifyUpdates
        onToggled: value => content.model.notifyUpdates = value
    }
    Toggle34 {
        visible: content.model !== null && content.model.notifyUpdates
        width: parent.width
        label: qsTranslate("Quillmoss", "Send one summary a week")
        info: qsTranslate("Quillmoss", "One notification a week with everything waiting, with Update all on it. Critical updates still notify right away.")
        isOn: content.model !== null && content.model.weeklySummary
        onToggled: value => content.model.weeklySummary = value
    }
    Row {
        visible: content.model !== null && content.model.notifyUpdates && content.model.weeklySummary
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
            weekday: content.model !== null ? content.model.summaryWeekday : -1
            onPicked: value => content.model.summaryWeekday = value
        }
    }
}
