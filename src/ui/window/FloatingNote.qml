import Quillmoss.Foundation
import QtQuick

// One item of the window's floating stack until its own view stands there: its text on a
// raised capsule, with "Undo" when it can be undone and a close button. It comes up from the
// bottom edge, fading in, and leaves the same way.
//   shown       whether it is there; it takes no room once it has left
//   text        shown as written (notices come from data)
//   undoable    offers "Undo"
//   dismissable  offers a close button
//   hovering    the pointer rests on it
//   undo(), dismiss()
Item {
    id: note

    property bool shown: false
    property string text
    property bool undoable: false
    property bool dismissable: false
    readonly property bool hovering: hover.hovered
    property real presence: shown ? 1 : 0

    signal undo
    signal dismiss

    implicitWidth: capsule.width
    implicitHeight: shown ? capsule.height : 0
    width: implicitWidth
    height: implicitHeight
    visible: presence > 0

    Behavior on presence {
        NumberAnimation {
            duration: Motion.reduceMotion ? Motion.milliseconds(0.2) : Motion.springMilliseconds(0.28)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.reduceMotion ? Motion.easeOut : Motion.spring(0.28)
        }
    }

    HoverHandler {
        id: hover
    }

    Rectangle {
        id: capsule

        y: 24 * (1 - note.presence)
        opacity: note.presence
        width: Math.min(row.implicitWidth + 32, 420)
        height: 40
        radius: height / 2
        color: AppPalette.control
        border.width: 1
        border.color: AppPalette.border

        Row {
            id: row

            anchors.centerIn: parent
            spacing: Metrics.spacingMedium

            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 300)
                text: note.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Typography.font(Typography.ArchivoMedium, Metrics.textBody, Font.Medium, 0)
                color: AppPalette.ink
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: note.undoable
                text: qsTranslate("Quillmoss", "Undo")
                font: Typography.font(Typography.ArchivoMedium, Metrics.textBody, Font.Medium, 0)
                color: AppPalette.accent

                TapHandler {
                    onTapped: note.undo()
                }
            }
            DismissButton {
                anchors.verticalCenter: parent.verticalCenter
                visible: note.dismissable
                label: qsTranslate("Quillmoss", "Dismiss")
                onClicked: note.dismiss()
            }
        }
    }
}
