import Quillmoss.Foundation
import Quillmoss.MenuBar
import Quillmoss.Settings
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Templates as T

// The "Report a problem" sheet for one app: the kind, a note, the reply address, the facts that
// go with the report, and "Send report"; after a send, the confirmation with its reference
// code. Escape dismisses in every state, a send under way included.
Item {
    id: root

    // A ReportSheetPresenter; without one the sheet shows its fixed texts and does nothing.
    required property ReportSheetPresenter presenter
    readonly property bool sent: root.presenter !== null && root.presenter.sent
    readonly property bool sending: root.presenter !== null && root.presenter.sending

    // Cancel, Done or Escape: whoever shows the sheet closes it.
    signal dismissed

    implicitWidth: 540
    implicitHeight: root.presenter ? root.presenter.sheetHeight : 600

    function dismiss() {
        if (root.presenter)
            root.presenter.dismiss();
        root.dismissed();
    }

    function send() {
        if (root.presenter && !root.sent && root.presenter.canSend)
            root.presenter.send();
    }

    Keys.onReturnPressed: root.sent ? root.dismiss() : root.send()
    Keys.onEnterPressed: root.sent ? root.dismiss() : root.send()

    Rectangle {
        anchors.fill: parent
        color: AppPalette.canvas
    }
    EscapeShortcut {
        onActivated: root.dismiss()
    }

    Flickable {
        id: scroller

        objectName: "reportScroller"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: rule.top
        contentWidth: width
        contentHeight: (root.sent ? sentContent.implicitHeight + 96 : form.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Controls.ScrollBar.vertical: Controls.ScrollBar {
            policy: Controls.ScrollBar.AlwaysOn
            visible: scroller.contentHeight > scroller.height
        }

        Column {
            id: form

            visible: !root.sent
            x: 32
            y: 24
            width: scroller.width - 64
            spacing: Metrics.spacingSection

            Row {
                spacing: Metrics.spacingMedium

                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    path: root.presenter ? root.presenter.appPath : ""
                    size: 40
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Metrics.spacingHairline

                    SmallCapsLabel {
                        caption: qsTranslate("Quillmoss", "Report a problem")
                        color: AppPalette.inkSecondary
                    }
                    Text {
                        width: Math.min(implicitWidth, form.width - 52)
                        text: root.presenter ? root.presenter.appName : ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Typography.font(Typography.ArchivoExtraBold, Metrics.titleMedium)
                        color: AppPalette.ink
                    }
                }
            }
            // The host hands its presenter over once it has started.
            ReportKinds {
                width: parent.width
                visible: root.presenter !== null
                presenter: root.presenter
            }
            Column {
                width: parent.width
                spacing: Metrics.spacingSmall

                T.TextArea {
                    id: note

                    objectName: "reportNote"
                    width: parent.width
                    // Three to six lines, then it scrolls with the sheet.
                    height: Math.min(Math.max(contentHeight, 3 * lineHeight.height), 6 * lineHeight.height)
                            + topPadding + bottomPadding
                    text: root.presenter ? root.presenter.note : ""
                    onTextChanged: if (root.presenter && root.presenter.note !== text) root.presenter.note = text
                    placeholderText: qsTranslate("Quillmoss", "Anything else? (optional)")
                    placeholderTextColor: AppPalette.inkFaint
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    font: Typography.font(Typography.ArchivoRegular, Metrics.textLarge)
                    color: AppPalette.ink
                    leftPadding: 16
                    rightPadding: 16
                    topPadding: 11
                    bottomPadding: 11
                    clip: true
                    KeyNavigation.tab: email

                    TextMetrics {
                        id: lineHeight

                        font: note.font
                        text: "Ag"
                    }
                    Text {
                        x: note.leftPadding
                        y: note.topPadding
                        text: note.placeholderText
                        font: note.font
                        color: note.placeholderTextColor
                        visible: note.length === 0 && note.preeditText === ""
                    }
                    background: FieldFrame {
                        focused: note.activeFocus
                    }
                }
                QMTextField {
                    id: email

                    objectName: "reportEmail"
                    width: parent.width
                    height: implicitHeight + 22
                    text: root.presenter ? root.presenter.email : ""
                    onTextChanged: if (root.presenter && root.presenter.email !== text) root.presenter.email = text
                    placeholderText: qsTranslate("Quillmoss", "Your email (required), for a reply when it’s fixed")
                    onAccepted: root.send()
                }
                Text {
                    visible: root.presenter !== null && root.presenter.showsEmailHint
                    text: qsTranslate("Quillmoss", "Check the email address")
                    font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
                    color: AppPalette.inkSecondary
                }
                Text {
                    objectName: "reportError"
                    width: parent.width
                    visible: root.presenter !== null && root.presenter.hasError
                    text: root.presenter ? root.presenter.error : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
                    color: AppPalette.inkSecondary
                }
            }
            ReportFacts {
                width: parent.width
                presenter: root.presenter
            }
        }
        Column {
            id: sentContent

            visible: root.sent
            x: 32
            y: 48
            width: scroller.width - 64
            spacing: Metrics.spacingMedium

            SymbolImage {
                name: "checkmark.circle"
                size: 28
                weight: "medium"
                color: AppPalette.accent
            }
            Text {
                text: qsTranslate("Quillmoss", "Sent")
                font: Typography.font(Typography.ArchivoExtraBold, Metrics.titleLarge)
                color: AppPalette.ink
            }
            TextEdit {
                objectName: "reportReference"
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                text: qsTranslate("Quillmoss", "Reference %1").arg(root.presenter ? root.presenter.reference : "")
                font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
                color: AppPalette.inkSecondary
            }
            Text {
                width: parent.width
                text: qsTranslate("Quillmoss", "Quillmoss will email you when it’s fixed.")
                wrapMode: Text.Wrap
                font: Typography.font(Typography.ArchivoRegular, Metrics.textLarge)
                color: AppPalette.inkSecondary
            }
        }
    }
    Rule {
        id: rule

        anchors.bottom: footer.top
        width: parent.width
        weight: 1
    }
    Item {
        id: footer

        anchors.bottom: parent.bottom
        width: parent.width
        height: buttons.implicitHeight + 32

        Row {
            id: buttons

            anchors.right: parent.right
            anchors.rightMargin: 32
            anchors.verticalCenter: parent.verticalCenter
            spacing: Metrics.spacingSmall

            QMButton {
                visible: root.sent
                objectName: "reportDone"
                title: qsTranslate("Quillmoss", "Done")
                kind: "primary"
                mayShrink: false
                onClicked: root.dismiss()
            }
            QMButton {
                visible: !root.sent
                objectName: "reportCancel"
                title: qsTranslate("Quillmoss", "Cancel")
                kind: "ghost"
                mayShrink: false
                onClicked: root.dismiss()
            }
            QMButton {
                visible: !root.sent
                objectName: "reportSend"
                title: root.sending ? qsTranslate("Quillmoss", "Sending…") : qsTranslate("Quillmoss", "Send report")
                kind: "primary"
                mayShrink: false
                enabled: root.presenter !== null && root.presenter.canSend
                onClicked: root.send()
            }
        }
    }
}
