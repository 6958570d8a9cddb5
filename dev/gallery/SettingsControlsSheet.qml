import Quillmoss.Foundation
import QtQuick
import QtQuick.Layouts
import Quillmoss.Settings

// The settings controls sheet of the gallery: switches off, on, with a tip and disabled; radio
// rows plain, checked, hovered and with a note; segmented choices with a hovered segment; info
// tips closed and open; the hour, weekday and language menus, the language menu open;
// the tab bar with one tab selected and one hovered; and the theme swatches.
Rectangle {
    id: sheet

    // Set once the open menu and tip are up.
    property bool ready: false

    width: 760
    height: column.implicitHeight + 48
    color: AppPalette.canvas

    Column {
        id: column

        x: 24
        y: 24
        width: sheet.width - 48
        spacing: 18

        SmallCapsLabel { caption: "Switches" }
        Grid {
            columns: 2
            columnSpacing: 40
            rowSpacing: 12

            Toggle34 { label: qsTranslate("Quillmoss", "Off") }
            Toggle34 { label: qsTranslate("Quillmoss", "On"); isOn: true }
            Toggle34 { label: "With a tip"; isOn: true; info: qsTranslate("Quillmoss", "A copy of each app as it was before an update, so you can roll back.") }
            Toggle34 { label: "Disabled, with a tip"; info: "Not now."; enabled: false }
        }

        SmallCapsLabel { caption: "Radio rows" }
        Grid {
            columns: 2
            columnSpacing: 40
            rowSpacing: 8

            Radio { width: 320; label: "Unchecked" }
            Radio { width: 320; label: "Checked"; checked: true }
            Radio { width: 320; label: "Unchecked, hovered"; hovering: true }
            Radio { width: 320; label: "Checked, hovered"; checked: true; hovering: true }
            Radio {
                width: 320
                label: "With a note and a tip"
                note: "Asks each time an app is open, and waits for your answer before it goes on."
                info: "The note wraps; the mark stays by the first line."
            }
        }

        SmallCapsLabel { caption: "Segmented" }
        OptionList { id: concurrency; type: "ConcurrentUpdates" }
        OptionList { id: appearance; type: "Appearance" }
        OptionList { id: retention; type: "HistoryRetention" }
        Segmented { options: concurrency.options; selection: "automatic" }
        Segmented {
            id: hovered

            width: 360
            options: appearance.options
            selection: "Dark"
        }
        Segmented { width: column.width; options: retention.options; selection: 90 }

        SmallCapsLabel { caption: "Info tips" }
        Row {
            spacing: 24

            InfoTip { text: "Closed." }
            InfoTip {
                text: qsTranslate("Quillmoss", "Copied while each app is closed, only when its data changed. The newest copy is always kept.")
                tip.pinned: true
            }
        }
        Item { width: 1; height: 56 }

        SmallCapsLabel { caption: "Menus" }
        Row {
            spacing: 16

            HourPicker { label: "Quiet hours start"; hour: 22 }
            HourPicker { label: "Quiet hours end"; hour: 7 }
            WeekdayPicker { label: "Summary day"; weekday: 2 }
            HourPicker { label: "Out of range"; hour: 25 }
            LanguagePicker { id: language }
        }
        Item { width: 1; height: 130 }

        SmallCapsLabel { caption: "Tab bar" }
        RowLayout {
            width: column.width
            spacing: 4

            Repeater {
                model: SettingsTabs.all

                SettingsTabButton {
                    required property string modelData

                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    page: modelData
                    selected: modelData === "updates"
                    hovering: modelData === "about"
                }
            }
        }

        ThemePicker {}
    }

    Timer {
        interval: 50
        running: true
        onTriggered: {
            const segments = hovered.segments.children;
            for (let i = 0; i < segments.length; ++i) {
                if (segments[i].title === "Light")
                    segments[i].hovering = true;
            }
            language.menu.popup(0, language.height + 2);
            sheet.ready = true;
        }
    }
}
