import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick
import QtQuick.Controls as Controls

// "Keep these manual": the apps never updated on their own, and "Add app" with the picker in a
// popover below it that stays open while apps are picked.
//   updates    the UpdateSettingsPresenter
//   settings   the window's SettingsState (whether the picker is open)
Column {
    id: content

    property UpdateSettingsPresenter updates: null
    property SettingsState settings: null
    readonly property alias popup: popup

    spacing: 12

    Column {
        visible: manualList.count > 0
        width: parent.width

        Repeater {
            id: manualList

            model: content.updates !== null ? content.updates.manualRows : null

            ManualAppRow {
                // The row stands in the list's column inside the block, whose presenter it asks.
                readonly property ManualAppsContent block: parent !== null ? parent.parent as ManualAppsContent : null

                width: parent.width
                onRemoved: block.updates.removeManual(row.id)
            }
        }
    }
    Text {
        visible: manualList.count === 0
        text: qsTranslate("Quillmoss", "None yet. Every app updates on its own.")
        color: AppPalette.inkSecondary
        font: Typography.font(Typography.ArchivoRegular, 13)
    }
    QMButton {
        id: addButton

        visible: content.updates !== null && content.updates.showsAddApp
        title: qsTranslate("Quillmoss", "Add app")
        kind: "compact"
        leadingIcon: "plus"
        onClicked: if (content.settings !== null) content.settings.pickingManualApp = true

        Controls.Popup {
            id: popup

            y: addButton.height + 6
            padding: 0
            visible: addButton.visible && content.settings !== null && content.settings.pickingManualApp
            onClosed: if (content.settings !== null) content.settings.pickingManualApp = false

            // Made anew at each opening, so each opening starts with an empty search.
            Loader {
                id: picker

                active: popup.visible
                Component.onCompleted: picker.setSource("ManualAppPicker.qml", {
                                                            "candidates": content.updates !== null ? content.updates.candidates : null
                                                        })
            }
            Connections {
                target: picker.item as ManualAppPicker

                function onPicked(id) {
                    content.updates.pickManual(id);
                }
            }
        }
    }
}
