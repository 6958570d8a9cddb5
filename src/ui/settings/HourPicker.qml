import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// The hour menu: the 24 hours from midnight as clock times in the app language. `hour` outside
// 0 to 23 ticks no row; picking one sets `hour` and says `picked`.
MenuPicker {
    id: hourPicker

    property int hour: -1
    // A button takes no plain object among its children, so the presenter is held here.
    readonly property HourPickerPresenter presenter: HourPickerPresenter {
        value: hourPicker.hour
        onPicked: value => {
            hourPicker.hour = value;
            hourPicker.picked(value);
        }
    }

    signal picked(int value)

    rows: hourPicker.presenter.rows
    currentIndex: hourPicker.presenter.currentIndex
    currentText: hourPicker.presenter.currentText
    onChosen: row => hourPicker.presenter.choose(row)
}
