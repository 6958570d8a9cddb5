import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// The weekday menu: seven days from the first day of the system's region, named in the app
// language; `weekday` counts 1 for Sunday to 7 for Saturday, and outside that ticks no row.
// Picking one sets `weekday` and says `picked`.
MenuPicker {
    id: weekdayPicker

    property int weekday: -1
    // A button takes no plain object among its children, so the presenter is held here.
    readonly property WeekdayPickerPresenter presenter: WeekdayPickerPresenter {
        value: weekdayPicker.weekday
        onPicked: value => {
            weekdayPicker.weekday = value;
            weekdayPicker.picked(value);
        }
    }

    signal picked(int value)

    rows: weekdayPicker.presenter.rows
    currentIndex: weekdayPicker.presenter.currentIndex
    currentText: weekdayPicker.presenter.currentText
    onChosen: row => weekdayPicker.presenter.choose(row)
}
