import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// "About": the privacy page, the licences and the support page, then where the data stays.
//   content   the SettingsContentPresenter
Column {
    id: about

    property SettingsContentPresenter content: null

    spacing: 12

    Row {
        spacing: 16

        QMButton {
            title: qsTranslate("Quillmoss", "Privacy")
            kind: "compact"
            onClicked: about.content.openWebPage("privacy.html")
        }
        // The licences travel with the program and show in it.
        QMButton {
            title: qsTranslate("Quillmoss", "Licenses")
            kind: "compact"
            onClicked: about.content.showsLicenses = true
        }
        QMButton {
            title: qsTranslate("Quillmoss", "Support")
            kind: "compact"
            onClicked: about.content.openWebPage("support.html")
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
