// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// The app language menu, named "Language" for accessibility: "Same as macOS", a separator, then
// each language the app carries in its own name. Picking another than the stored one stores it
// in "appLanguage" and makes it the next launch's language; every window then switches.
MenuPicker {
    id: languagePicker

    readonly property alias presenter: presenter

    label: qsTranslate("Quillmoss", "Language")
    rows: presenter.rows.map(row => ({
                "text": row.name,
                "separator": row.separator
            }))
    currentIndex: presenter.currentIndex
    currentText: presenter.currentText
    // Later, not inside the menu's own signal: the switch it makes may rebuild this window.
    onChosen: row => Qt.callLater(presenter.choose, presenter.rows[row].code)

    LanguagePickerPresenter {
        id: presenter
    }
}
