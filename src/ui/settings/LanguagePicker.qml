import Quillmoss.Foundation
import Quillmoss.Settings
import QtQml.Models
import QtQuick

// The app language menu, named "Language" for accessibility: "Same as macOS", a separator, then
// each language the app carries in its own name. Picking another than the stored one stores it
// in "appLanguage" and makes it the next launch's language; every window then switches.
MenuPicker {
    id: languagePicker

    readonly property alias presenter: presenter

    label: qsTranslate("Quillmoss", "Language")
    // The presenter's rows as objects of their roles, in order; each reads its name again when it changes.
    readonly property var languageRows: {
        const rows = [];
        for (let i = 0; i < rowReader.count; ++i)
            rows.push(rowReader.objectAt(i));
        return rows;
    }

    rows: languageRows.map(entry => entry !== null ? entry.row.name : "")
    separators: {
        const places = [];
        languageRows.forEach((entry, index) => {
            if (entry !== null && entry.row.separator)
                places.push(index);
        });
        return places;
    }
    currentIndex: presenter.currentIndex
    currentText: presenter.currentText
    // Later, not inside the menu's own signal: the switch it makes may rebuild this window.
    onChosen: index => Qt.callLater(presenter.choose, languageRows[index].row.code) // qmllint disable type

    LanguagePickerPresenter {
        id: presenter
    }
    Instantiator {
        id: rowReader

        model: presenter.rows

        delegate: QtObject {
            required property languageRow row
        }
    }
}
