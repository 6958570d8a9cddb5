import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// "Where Quillmoss looks": the update sources; Homebrew's line is fixed, with the way to its
// installer, while brew is missing.
//   sources   the SourceSettingsPresenter
Column {
    id: content

    property SourceSettingsPresenter sources: null
    readonly property bool homebrewInstalled: sources !== null && sources.homebrewInstalled

    spacing: 12

    SourceRow {
        width: parent.width
        locked: true
        builtIn: true
        title: qsTranslate("Quillmoss", "Update feeds")
        info: qsTranslate("Quillmoss", "Built-in feeds are always enabled so Quillmoss can recognize supported updates.")
        isOn: true
    }
    SourceRow {
        width: parent.width
        title: qsTranslate("Quillmoss", "Include beta versions")
        info: qsTranslate("Quillmoss", "Also offer test versions developers publish on GitHub. Betas are marked, and never install on their own.")
        isOn: content.sources !== null && content.sources.model.includeBetas
        onToggled: value => content.sources.model.includeBetas = value
    }
    SourceRow {
        width: parent.width
        title: qsTranslate("Quillmoss", "Follow each app’s own beta setting")
        info: qsTranslate("Quillmoss", "When you’ve chosen a beta channel inside an app, Quillmoss follows it too.")
        isOn: content.sources !== null && content.sources.model.followBetaChannels
        onToggled: value => content.sources.model.followBetaChannels = value
    }
    SourceRow {
        width: parent.width
        locked: !content.homebrewInstalled
        title: qsTranslate("Quillmoss", "Homebrew Cask")
        status: content.homebrewInstalled ? "" : qsTranslate("Quillmoss", "Not installed")
        isOn: content.sources !== null && content.sources.model.checkHomebrew
        onToggled: value => content.sources.model.checkHomebrew = value
    }
    Item {
        visible: !content.homebrewInstalled
        width: parent.width
        height: install.implicitHeight

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTranslate("Quillmoss", "Needed for Homebrew updates.")
            color: AppPalette.inkSecondary
            font: Typography.font(Typography.ArchivoRegular, 12)
        }
        QMButton {
            id: install

            anchors.right: parent.right
            title: qsTranslate("Quillmoss", "Install Homebrew")
            kind: "compact"
            onClicked: content.sources.installHomebrew()
        }
    }
    SourceRow {
        width: parent.width
        title: qsTranslate("Quillmoss", "Show Mac App Store apps")
        isOn: content.sources !== null && content.sources.model.showAppStore
        onToggled: value => content.sources.model.showAppStore = value
    }
}
