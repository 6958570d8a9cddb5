import Quillmoss.Foundation
import Quillmoss.Tools
import QtQuick
import QtQuick.Templates as T

// The question between the wish to turn a tool manager on and turning it on, modal over the
// whole window while a manager waits: its title, the warning, "Cancel" and "Turn on <name>".
// Escape, or any other way the question goes away, leaves the manager off.
//   confirmation   the ToolEnablePresenter of the page or the settings it is put in; nothing is
//                  asked while the settings have none yet
// It takes no room where it is put.
Item {
    id: host

    required property ToolEnablePresenter confirmation
    readonly property alias popup: question

    T.Popup {
        id: question

        readonly property ToolEnablePresenter confirmation: host.confirmation
        readonly property bool wanted: confirmation !== null && confirmation.presented && !!parent

        parent: T.Overlay.overlay
        x: parent ? Math.round((parent.width - width) / 2) : 0
        y: parent ? Math.round((parent.height - height) / 2) : 0
        width: 320
        padding: 20
        modal: true
        focus: true
        closePolicy: T.Popup.CloseOnEscape
        implicitHeight: implicitContentHeight + topPadding + bottomPadding

        onWantedChanged: wanted ? open() : close()
        Component.onCompleted: if (wanted) open()
        // A close the question did not answer is a dismissal.
        onClosed: if (confirmation !== null && confirmation.presented) confirmation.dismiss()

        T.Overlay.modal: ModalLayer {
            // The popup has the keys and Escape itself.
            holdsKeys: false
        }
        background: Rectangle {
            objectName: "questionCard"
            radius: Metrics.radiusAlert
            color: AppPalette.surface
            border.width: 1
            border.color: AppPalette.border
        }
        contentItem: Column {
            spacing: Metrics.spacingLoose

            Column {
                width: parent.width
                spacing: Metrics.spacingSnug

                Text {
                    objectName: "questionTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: question.confirmation !== null ? question.confirmation.title : ""
                    textFormat: Text.PlainText
                    color: AppPalette.ink
                    font: Typography.font(Typography.System, Metrics.textBody, Font.Bold)
                }
                Text {
                    objectName: "questionMessage"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: question.confirmation !== null ? question.confirmation.message : ""
                    textFormat: Text.PlainText
                    color: AppPalette.inkBody
                    font: Typography.font(Typography.System, Metrics.textCaption)
                }
            }
            Row {
                width: parent.width
                spacing: Metrics.spacingSmall

                QMButton {
                    objectName: "cancelButton"
                    width: (parent.width - 8) / 2
                    kind: "secondary"
                    title: qsTranslate("Quillmoss", "Cancel")
                    onClicked: question.confirmation.dismiss()
                }
                QMButton {
                    objectName: "confirmButton"
                    width: (parent.width - 8) / 2
                    kind: "primary"
                    title: question.confirmation !== null ? question.confirmation.confirmTitle : ""
                    onClicked: question.confirmation.confirm()
                }
            }
        }
    }
}
