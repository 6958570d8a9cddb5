import Quillmoss.Foundation
import Quillmoss.Settings
import Quillmoss.Window
import QtQuick

// What each block of the Settings window holds, by the block's identifier; a block whose
// settings come later holds nothing yet. Draws nothing itself.
//   presenter      the SettingsWindowPresenter (the automatic-update level rows)
//   content        the SettingsContentPresenter
//   feedbackForm   the support form for "Send feedback"
//   dataReview     the data-backup review of the "Backups" block
Item {
    id: contents

    property SettingsWindowPresenter presenter: null
    property SettingsContentPresenter content: null
    property Component feedbackForm: null
    property Component dataReview: null
    readonly property SettingsState settings: presenter !== null ? presenter.state : null
    readonly property UpdateSettingsPresenter updates: content !== null ? content.updateSettings : null
    readonly property SourceSettingsPresenter sources: content !== null ? content.sourceSettings : null
    readonly property BackupSettingsPresenter backups: content !== null ? content.backupSettings : null
    readonly property GeneralSettingsPresenter general: content !== null ? content.generalSettings : null
    readonly property IgnoredAppsPresenter ignored: content !== null ? content.ignoredApps : null

    visible: false

    function forSection(id) {
        switch (id) {
        case "How much to do on its own":
            return presenter !== null ? autonomyRows : null;
        case "Language":
            return language;
        case "Appearance":
            return content !== null ? appearance : null;
        case "Keyboard shortcuts":
            return content !== null ? keyboardShortcuts : null;
        case "Quillmoss itself":
            return content !== null ? selfUpdate : null;
        case "About":
            return content !== null ? about : null;
        case "Send feedback":
            return feedbackForm;
        case "When to install":
            return updates !== null ? installTiming : null;
        case "Keep these manual":
            return updates !== null ? manualApps : null;
        case "Check for updates":
            return updates !== null ? scan : null;
        case "When an update is found":
            return updates !== null ? found : null;
        case "Updates at once":
            return updates !== null ? concurrency : null;
        case "Where Quillmoss looks":
            return sources !== null ? sourceRows : null;
        case "Command-line tools":
            return sources !== null ? toolSwitches : null;
        case "Apps view":
            return presenter !== null ? appsView : null;
        case "Open apps":
            return backups !== null ? openApps : null;
        case "Backups":
            return backups !== null ? backupRows : null;
        case "Move to a new Mac":
            return general !== null ? moveTiles : null;
        case "History":
            return general !== null ? historyRows : null;
        case "Startup":
            return general !== null ? startup : null;
        case "Help improve Quillmoss":
            return general !== null ? sharing : null;
        case "Permissions":
            return presenter !== null ? permissionRows : null;
        case "Quit behavior":
            return general !== null ? quitBehavior : null;
        case "Ignored apps":
            return ignored !== null ? ignoredApps : null;
        default:
            return null;
        }
    }

    Component {
        id: autonomyRows

        Column {
            spacing: 12

            Repeater {
                model: contents.presenter.autonomyRows

                Radio {
                    required property autonomyRow row

                    width: parent.width
                    label: row.label
                    info: row.info
                    checked: contents.presenter.autonomy === row.value
                    onClicked: contents.presenter.chooseAutonomy(row.value)
                }
            }
        }
    }
    Component {
        id: language

        LanguagePicker {}
    }
    Component {
        id: appearance

        Column {
            spacing: 12

            Segmented {
                width: parent.width
                options: appearances.options
                selection: contents.content.appearance
                onActivated: value => contents.content.chooseAppearance(value)

                OptionList {
                    id: appearances

                    type: "Appearance"
                }
            }
            ThemePicker {}
        }
    }
    Component {
        id: keyboardShortcuts

        Column {
            spacing: 12

            Repeater {
                model: contents.content.shortcutRows

                ShortcutRow {
                    required property ShortcutRowPresenter modelData

                    width: parent.width
                    row: modelData
                }
            }
            Item {
                width: 1
                height: 8 - parent.spacing
            }
            QMButton {
                title: qsTranslate("Quillmoss", "Restore defaults")
                kind: "ghost"
                onClicked: contents.content.restoreDefaultShortcuts()
            }
        }
    }
    Component {
        id: selfUpdate

        Column {
            spacing: 12

            Toggle34 {
                width: parent.width
                label: qsTranslate("Quillmoss", "Check for Quillmoss updates automatically")
                isOn: contents.content.automaticallyChecks
                onToggled: value => contents.content.automaticallyChecks = value
            }
            Row {
                spacing: 12

                QMButton {
                    anchors.verticalCenter: parent.verticalCenter
                    title: qsTranslate("Quillmoss", "Check now")
                    kind: "compact"
                    enabled: contents.content.canCheck
                    onClicked: contents.content.checkNow()
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: contents.content.lastCheckedText
                    color: AppPalette.inkSecondary
                    font: Typography.font(Typography.SystemMonospaced, 11, Font.Normal, 0.22)
                }
            }
        }
    }
    Component {
        id: about

        Column {
            spacing: 12

            Row {
                spacing: 16

                Repeater {
                    model: [{
                            "title": qsTranslate("Quillmoss", "Privacy"),
                            "page": "privacy.html"
                        }, {
                            "title": qsTranslate("Quillmoss", "Licenses"),
                            "page": ""
                        }, {
                            "title": qsTranslate("Quillmoss", "Support"),
                            "page": "support.html"
                        }]

                    QMButton {
                        required property var modelData

                        title: modelData.title
                        kind: "compact"
                        // The licences travel with the program and show in it.
                        onClicked: {
                            if (modelData.page !== "")
                                contents.content.openWebPage(modelData.page);
                            else
                                contents.content.showsLicenses = true;
                        }
                    }
                }
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTranslate("Quillmoss", "App metadata and public update sources stay on this Mac.")
                color: AppPalette.inkSecondary
                font: Typography.font(Typography.ArchivoRegular, 12)
            }
        }
    }
    Component {
        id: installTiming

        InstallTimingContent {
            updates: contents.updates
        }
    }
    Component {
        id: manualApps

        ManualAppsContent {
            updates: contents.updates
            settings: contents.settings
        }
    }
    Component {
        id: scan

        ScanContent {
            updates: contents.updates
        }
    }
    Component {
        id: found

        FoundContent {
            updates: contents.updates
        }
    }
    Component {
        id: concurrency

        ConcurrencyContent {
            updates: contents.updates
            settings: contents.settings
        }
    }
    Component {
        id: sourceRows

        SourcesContent {
            sources: contents.sources
        }
    }
    Component {
        id: toolSwitches

        ToolSwitchesContent {
            sources: contents.sources
        }
    }
    Component {
        id: appsView

        AppsViewContent {
            settings: contents.settings
        }
    }
    Component {
        id: openApps

        OpenAppsContent {
            backups: contents.backups
        }
    }
    Component {
        id: backupRows

        BackupsContent {
            backups: contents.backups
            reviewSheet: contents.dataReview
        }
    }
    Component {
        id: moveTiles

        MoveContent {
            general: contents.general
        }
    }
    Component {
        id: historyRows

        HistoryContent {
            general: contents.general
        }
    }
    Component {
        id: startup

        Toggle34 {
            objectName: "launchAtLogin"
            label: qsTranslate("Quillmoss", "Open Quillmoss at login")
            isOn: contents.general.model.launchAtLogin
            onToggled: value => contents.general.model.launchAtLogin = value
        }
    }
    Component {
        id: sharing

        Toggle34 {
            label: qsTranslate("Quillmoss", "Share anonymous update results")
            info: qsTranslate("Quillmoss", "Only the app’s ID, where its update came from and whether it passed the checks. Nothing about you or your Mac, and never your list of apps.")
            isOn: contents.general.model.shareUpdateResults
            onToggled: value => contents.general.model.shareUpdateResults = value
        }
    }
    Component {
        id: permissionRows

        PermissionsContent {
            permissions: contents.presenter.permissions
        }
    }
    Component {
        id: quitBehavior

        QuitBehaviorContent {
            general: contents.general
        }
    }
    Component {
        id: ignoredApps

        IgnoredAppsContent {
            ignored: contents.ignored
        }
    }
}
