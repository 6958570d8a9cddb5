import Quillmoss.Foundation
import Quillmoss.MenuBar
import QtQuick

// The administrator-password window's content: which app's installer asks, the refusal line
// after a wrong password, the field, the promise not to keep it, and "Cancel" and "Continue".
// Return submits, Escape cancels; dragging the background moves the window.
FocusScope {
    id: root

    // A PasswordPromptPresenter; without one the window shows its texts and does nothing.
    required property PasswordPromptPresenter presenter

    implicitWidth: 380
    // At least the window's 200, taller when the heading wraps onto more lines.
    implicitHeight: Math.max(200, column.implicitHeight + 48)
    focus: true

    Keys.onReturnPressed: submit()
    Keys.onEnterPressed: submit()

    function submit() {
        if (root.presenter)
            root.presenter.submit();
    }

    function cancel() {
        if (root.presenter)
            root.presenter.cancel();
    }

    Component.onCompleted: {
        if (root.presenter)
            root.presenter.field = field;
    }

    Rectangle {
        anchors.fill: parent
        color: AppPalette.surface
    }
    DragHandler {
        target: null
        onActiveChanged: {
            if (active && root.Window.window)
                root.Window.window.startSystemMove();
        }
    }
    EscapeShortcut {
        onActivated: root.cancel()
    }

    Column {
        id: column

        x: 24
        y: 24
        width: root.width - 48
        spacing: Metrics.spacingMedium

        Row {
            width: parent.width
            spacing: Metrics.spacingSmall

            SymbolImage {
                // The symbol sits on the heading's first baseline.
                y: heading.baselineOffset - height * 0.85
                name: "lock.fill"
                size: 13
                weight: "semibold"
                color: AppPalette.inkSecondary
            }
            Text {
                id: heading

                width: parent.width - 13 - parent.spacing
                text: root.presenter ? root.presenter.heading : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Typography.font(Typography.ArchivoMedium, Metrics.textCallout)
                color: AppPalette.ink
            }
        }
        Text {
            width: parent.width
            visible: root.presenter !== null && root.presenter.retry
            text: qsTranslate("Quillmoss", "That password didn’t work. Try again.")
            wrapMode: Text.Wrap
            font: Typography.font(Typography.ArchivoRegular, Metrics.textBody)
            color: AppPalette.alert
        }
        PasswordField {
            id: field

            width: parent.width
            focus: true
            onAccepted: root.submit()
        }
        Text {
            width: parent.width
            text: qsTranslate("Quillmoss", "Quillmoss hands it to the installer and doesn’t keep it.")
            wrapMode: Text.Wrap
            font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
            color: AppPalette.inkSecondary
        }
        Row {
            anchors.right: parent.right
            spacing: Metrics.spacingSmall

            QMButton {
                title: qsTranslate("Quillmoss", "Cancel")
                kind: "secondary"
                mayShrink: false
                onClicked: root.cancel()
            }
            QMButton {
                title: qsTranslate("Quillmoss", "Continue")
                kind: "primary"
                mayShrink: false
                enabled: root.presenter !== null && root.presenter.canContinue
                onClicked: root.submit()
            }
        }
    }
}
