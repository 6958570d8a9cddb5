import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// "Open apps": whether to ask before closing an app, and the answers kept.
//   backups   the BackupSettingsPresenter
Column {
    id: content

    property BackupSettingsPresenter backups: null

    spacing: 12

    Toggle34 {
        width: parent.width
        label: qsTranslate("Quillmoss", "Ask before closing apps you have open")
        isOn: content.backups !== null && content.backups.model.askBeforeQuitting
        onToggled: value => content.backups.model.askBeforeQuitting = value
    }
    Item {
        visible: content.backups !== null && content.backups.showsAnswers
        width: parent.width
        height: forget.implicitHeight

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: content.backups !== null ? content.backups.answersText : ""
            color: AppPalette.inkSecondary
            font: Typography.font(Typography.ArchivoRegular, 12)
        }
        QMButton {
            id: forget

            anchors.right: parent.right
            title: qsTranslate("Quillmoss", "Forget answers")
            kind: "compact"
            onClicked: content.backups.forgetAnswers()
        }
    }
}
