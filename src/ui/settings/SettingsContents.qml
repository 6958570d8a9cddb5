import Quillmoss.Settings
import QtQuick

// What each block of the Settings window holds, by the block's identifier: the file of its view
// and the view's first properties, the presenters it reads, which are there before it is made; a
// block whose presenter is not there yet holds nothing. Draws nothing itself.
//   presenter            the SettingsWindowPresenter (the automatic-update level rows)
//   content              the SettingsContentPresenter
//   feedbackForm         the address of the support form's file for "Send feedback"
//   feedbackProperties   the form's first properties
//   dataReview           the data-backup review of the "Backups" block
Item {
    id: contents

    property SettingsWindowPresenter presenter: null
    property SettingsContentPresenter content: null
    property url feedbackForm
    property var feedbackProperties: ({})
    property Component dataReview: null
    readonly property SettingsState settings: presenter !== null ? presenter.state : null
    readonly property UpdateSettingsPresenter updates: content !== null ? content.updateSettings : null
    readonly property SourceSettingsPresenter sources: content !== null ? content.sourceSettings : null
    readonly property BackupSettingsPresenter backups: content !== null ? content.backupSettings : null
    readonly property GeneralSettingsPresenter general: content !== null ? content.generalSettings : null
    readonly property IgnoredAppsPresenter ignored: content !== null ? content.ignoredApps : null

    visible: false

    function body(view, properties) {
        return {
            "view": Qt.resolvedUrl(view),
            "properties": properties
        };
    }

    function forSection(id) {
        switch (id) {
        case "How much to do on its own":
            return presenter !== null ? body("AutonomyContent.qml", {"presenter": presenter}) : null;
        case "Language":
            return body("LanguagePicker.qml", {});
        case "Appearance":
            return content !== null ? body("AppearanceContent.qml", {"content": content}) : null;
        case "Keyboard shortcuts":
            return content !== null ? body("ShortcutsContent.qml", {"content": content}) : null;
        case "Quillmoss itself":
            return content !== null ? body("SelfUpdateContent.qml", {"content": content}) : null;
        case "About":
            return content !== null ? body("AboutContent.qml", {"content": content}) : null;
        case "Send feedback":
            return String(feedbackForm) !== "" ? body(feedbackForm, feedbackProperties) : null;
        case "When to install":
            return updates !== null ? body("InstallTimingContent.qml", {"updates": updates}) : null;
        case "Keep these manual":
            return updates !== null ? body("ManualAppsContent.qml", {"updates": updates, "settings": settings}) : null;
        case "Check for updates":
            return updates !== null ? body("ScanContent.qml", {"updates": updates}) : null;
        case "When an update is found":
            return updates !== null ? body("FoundContent.qml", {"updates": updates}) : null;
        case "Updates at once":
            return updates !== null ? body("ConcurrencyContent.qml", {"updates": updates, "settings": settings}) : null;
        case "Where Quillmoss looks":
            return sources !== null ? body("SourcesContent.qml", {"sources": sources}) : null;
        case "Command-line tools":
            return sources !== null ? body("ToolSwitchesContent.qml", {"sources": sources}) : null;
        case "Apps view":
            return presenter !== null ? body("AppsViewContent.qml", {"settings": settings}) : null;
        case "Open apps":
            return backups !== null ? body("OpenAppsContent.qml", {"backups": backups}) : null;
        case "Backups":
            return backups !== null ? body("BackupsContent.qml", {"backups": backups, "reviewSheet": dataReview}) : null;
        case "Move to a new Mac":
            return general !== null ? body("MoveContent.qml", {"general": general}) : null;
        case "History":
            return general !== null ? body("HistoryContent.qml", {"general": general}) : null;
        case "Startup":
            return general !== null ? body("StartupContent.qml", {"general": general}) : null;
        case "Help improve Quillmoss":
            return general !== null ? body("SharingContent.qml", {"general": general}) : null;
        case "Permissions":
            return presenter !== null ? body("PermissionsContent.qml", {"permissions": presenter.permissions}) : null;
        case "Quit behavior":
            return general !== null ? body("QuitBehaviorContent.qml", {"general": general}) : null;
        case "Ignored apps":
            return ignored !== null ? body("IgnoredAppsContent.qml", {"ignored": ignored}) : null;
        default:
            return null;
        }
    }
}
