import Quillmoss.Foundation
import Quillmoss.Window
import QtQuick

// The field that shows an action's binding and, after a click, records the next combination:
// "Press keys…" on the accent tint while recording, the binding's symbols otherwise. Which
// keys beep, cancel or commit is the row's to say.
//   row   the ShortcutRowPresenter of the action
Item {
    id: recorder

    property ShortcutRowPresenter row: null
    readonly property bool recording: row !== null && row.recording

    implicitWidth: 138
    implicitHeight: 32

    Accessible.role: Accessible.Button
    Accessible.name: qsTranslate("Quillmoss", "Shortcut")
    Accessible.description: recording ? qsTranslate("Quillmoss", "Press keys")
                                      : (row !== null ? row.displayText : "")

    Rectangle {
        anchors.fill: parent
        radius: Metrics.radiusRow
        color: recorder.recording ? AppPalette.accentWash : AppPalette.control
        border.width: 1
        border.color: recorder.recording ? AppPalette.accent : AppPalette.hairline
    }
    Text {
        objectName: "recorderLabel"
        anchors.fill: parent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        text: recorder.recording ? qsTranslate("Quillmoss", "Press keys…")
                                 : (recorder.row !== null ? recorder.row.displayText : "")
        color: recorder.recording ? AppPalette.ink : AppPalette.inkBody
        font: Typography.font(Typography.SystemMonospaced, Metrics.textSmall, Font.Medium)
        Accessible.ignored: true
    }
    ShortcutCapture {
        objectName: "shortcutCapture"
        anchors.fill: parent
        row: recorder.row
    }
}
