import Quillmoss.Foundation
import Quillmoss.Window
import QtQuick

// The shortcuts sheet of the gallery: a row for every keyboard action (one recording, one
// naming the holder of a refused combination), the toast of an accepted combination, and the
// window's two questions about apps of the sample Mac, each in a box of its own.
Rectangle {
    id: sheet

    required property QtObject gallery
    // The toast comes in anew for each picture; the picture waits until it stands.
    property bool ready: false
    readonly property bool dark: Appearance.dark

    width: 1010
    height: Math.max(rows.height, side.height) + 48
    color: AppPalette.canvas

    function showAfresh() {
        ready = false;
        gallery.showToast();
        settle.restart();
    }

    onDarkChanged: showAfresh()
    Component.onCompleted: showAfresh()

    Timer {
        id: settle

        interval: 800
        onTriggered: sheet.ready = true
    }

    component Caption: Text {
        textFormat: Text.PlainText
        font: Typography.font(Typography.SystemMonospaced, Metrics.textMini, Font.Normal, 0.2)
        color: AppPalette.inkFaint
    }
    component Card: Rectangle {
        default property alias content: inner.data

        width: parent ? parent.width : 0
        height: inner.height + 32
        radius: Metrics.radiusCard
        color: AppPalette.surface
        border.width: 1
        border.color: AppPalette.border

        Item {
            id: inner

            x: 24
            y: 16
            width: parent.width - 48
            height: childrenRect.height
        }
    }

    Column {
        id: rows

        x: 24
        y: 24
        width: 500
        spacing: Metrics.spacingSmall

        Caption {
            text: "SHORTCUTS · RECORDING · REFUSED CTRL+U · SET CTRL+ALT+B"
        }
        Card {
            Column {
                width: parent.width

                Repeater {
                    model: sheet.gallery.rows

                    ShortcutRow {
                        required property var modelData

                        width: parent.width
                        row: modelData
                    }
                }
            }
        }
    }

    Column {
        id: side

        anchors.left: rows.right
        anchors.leftMargin: 24
        y: 24
        width: 438
        spacing: Metrics.spacingSmall

        Caption {
            text: "TOAST"
        }
        Item {
            width: parent.width
            height: 56

            ShortcutToastHost {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 12
                shortcuts: sheet.gallery.shortcuts
            }
        }
        Caption {
            text: "QUIT QUESTION · THREE OPEN APPS"
        }
        FocusScope {
            width: parent.width
            height: 360
            clip: true

            QuestionDialog {
                readonly property QtObject questions: sheet.gallery.questions

                shown: questions.showsQuitQuestion
                title: questions.quitTitle
                message: questions.quitMessage
                defaultLabel: qsTranslate("Quillmoss", "Quit and Update")
                otherLabel: questions.quitLaterLabel
                cancelLabel: qsTranslate("Quillmoss", "Cancel")
                toggleLabel: questions.dontAskAgainLabel
                toggleChecked: true
            }
        }
        Caption {
            text: "TAKE-OVER QUESTION"
        }
        FocusScope {
            width: parent.width
            height: 280
            clip: true

            QuestionDialog {
                readonly property QtObject questions: sheet.gallery.questions

                shown: questions.showsTakeOver
                title: questions.takeOverTitle
                message: questions.takeOverMessage
                defaultLabel: qsTranslate("Quillmoss", "Let Homebrew manage it")
                cancelLabel: qsTranslate("Quillmoss", "Not now")
            }
        }
    }
}
