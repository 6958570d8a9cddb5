import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// The weekday menu: seven days from the first day of the system's region, named in the app
// language; `weekday` counts 1 for Sunday to 7 for Saturday, and outside that ticks no row.
// Picking one sets `weekday` and says `picked`.
MenuPicker {
    id: weekdayPicker

    property int weekday: -1
    readonly property alias presenter: presenter

    signal picked(int value)

    rows: presenter.rows
    currentIndex: presenter.currentIndex
    currentText: presenter.currentText
    onChosen: row => presenter.choose(row)

    WeekdayPickerPresenter {
        id: presenter

        value: weekdayPicker.weekday
        onPicked: value => {
            weekdayPicker.weekday = value;
            weekdayPicker.picked(value);
        }
    }
}
