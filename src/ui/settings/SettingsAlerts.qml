import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick
import QtQuick.Controls as Controls

// The questions the Settings window asks over itself: before clearing the history, before
// bringing over MacUpdater's choices, and that there was nothing new to bring over; and the
// licences the program carries. Each shows while the window's state or the block's presenter
// says so, and going away tells them.
//   settings   the window's SettingsState
//   general    the GeneralSettingsPresenter
//   ignored    the IgnoredAppsPresenter
//   content    the SettingsContentPresenter
Item {
    id: alerts

    property SettingsState settings: null
    property GeneralSettingsPresenter general: null
    property IgnoredAppsPresenter ignored: null
    property SettingsContentPresenter content: null
    readonly property alias clearHistory: clearHistory
    readonly property alias bringOver: bringOver
    readonly property alias nothingNew: nothingNew

    anchors.fill: parent

    QMAlert {
        id: clearHistory

        objectName: "clearHistoryQuestion"
        shown: alerts.settings !== null && alerts.general !== null && alerts.settings.confirmingClearHistory
        title: qsTranslate("Quillmoss", "Clear all history?")
        message: qsTranslate("Quillmoss", "This removes the list of past updates. Copies kept for rolling back stay.")
        buttons: [{label: qsTranslate("Quillmoss", "Cancel"), role: "cancel"},
                  {label: qsTranslate("Quillmoss", "Clear History"), role: "destructive"}]
        onAnswered: index => {
            if (index === 1)
                alerts.general.clearHistory();
        }
        onClosed: alerts.settings.confirmingClearHistory = false
    }
    QMAlert {
        id: bringOver

        objectName: "bringOverQuestion"
        shown: alerts.ignored !== null && alerts.ignored.confirming
        title: alerts.ignored !== null ? alerts.ignored.confirmationTitle : ""
        message: qsTranslate("Quillmoss", "Quillmoss will ignore the apps you ignored there and skip the versions you skipped.")
        buttons: [{label: qsTranslate("Quillmoss", "Cancel"), role: "cancel"},
                  {label: qsTranslate("Quillmoss", "Bring over"), role: "default"}]
        onAnswered: index => {
            if (index === 1)
                alerts.ignored.bringOver();
        }
        onClosed: alerts.ignored.dismissConfirmation()
    }
    QMAlert {
        id: nothingNew

        objectName: "nothingNewAlert"
        shown: alerts.ignored !== null && alerts.ignored.nothingNew
        title: qsTranslate("Quillmoss", "Nothing new to bring over")
        message: qsTranslate("Quillmoss", "Quillmoss already has every app and version MacUpdater was told to leave alone.")
        buttons: [{label: qsTranslate("Quillmoss", "OK"), role: "default"}]
        onClosed: alerts.ignored.dismissNothingNew()
    }
    QMAlert {
        id: licenses

        objectName: "licensesSheet"
        shown: alerts.content !== null && alerts.content.showsLicenses
        title: qsTranslate("Quillmoss", "Licenses")
        buttons: [{label: qsTranslate("Quillmoss", "Done"), role: "default"}]
        onClosed: alerts.content.showsLicenses = false

        Flickable {
            width: licenses.contentWidth
            height: 280
            clip: true
            contentHeight: licenseText.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            Controls.ScrollBar.vertical: Controls.ScrollBar {}

            Text {
                id: licenseText

                objectName: "licenseText"
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: alerts.content !== null ? alerts.content.licenseText : ""
                color: AppPalette.inkBody
                font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption)
            }
        }
    }
}
