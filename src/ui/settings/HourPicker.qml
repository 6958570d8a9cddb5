import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// The hour menu: the 24 hours from midnight as clock times in the app language. `hour` outside
// 0 to 23 ticks no row; picking one sets `hour` and says `picked`.
MenuPicker {
    id: hourPicker

    property int hour: -1
    readonly property alias presenter: presenter

    signal picked(int value)

    rows: presenter.rows
    currentIndex: presenter.currentIndex
    currentText: presenter.currentText
    onChosen: row => presenter.choose(row)

    HourPickerPresenter {
        id: presenter

        value: hourPicker.hour
        onPicked: value => {
            hourPicker.hour = value;
            hourPicker.picked(value);
        }
    }
}
