import Quillmoss.Foundation
import QtQuick

// A question of the main window, modal over it: an alert with a title, a message, up to three
// buttons stacked full width and an optional check box. Return answers the default button and
// Escape the cancel one. Every button reports its answer first and the close after it, so a
// close finds the question already answered; the host refuses through the close only what is
// still asked.
//   shown          whether the question is asked
//   title, message the texts
//   defaultLabel   the first button, the default (answer 0)
//   otherLabel     the second button (answer 1); none when empty
//   cancelLabel    the cancel button (answer 2)
//   toggleLabel    the check box's label; no check box when empty
//   toggleChecked  whether it is ticked
//   answered(answer), toggled(checked), closed()
QMAlert {
    id: dialog

    property string defaultLabel
    property string otherLabel
    property string cancelLabel
    property string toggleLabel
    property bool toggleChecked: false

    signal toggled(bool checked)

    buttons: [
        {"label": defaultLabel, "role": "default", "name": "defaultButton"},
        {"label": otherLabel, "name": "otherButton", "shown": otherLabel !== ""},
        {"label": cancelLabel, "role": "cancel", "name": "cancelButton"}
    ]

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: dialog.toggleLabel !== ""
        spacing: Metrics.spacingSmall

        RowCheckbox {
            id: toggle

            objectName: "questionToggle"
            anchors.verticalCenter: parent.verticalCenter
            name: dialog.toggleLabel
            checked: dialog.toggleChecked
            onClicked: dialog.toggled(!dialog.toggleChecked)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, dialog.contentWidth - 24)
            wrapMode: Text.Wrap
            text: dialog.toggleLabel
            color: AppPalette.ink
            font: Typography.font(Typography.System, Metrics.textCaption)

            TapHandler {
                onTapped: dialog.toggled(!dialog.toggleChecked)
            }
        }
    }
}
