import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick
import QtQuick.Templates as T

// The support form of the "Send feedback" section: name, reply address, topic and message, the
// chosen attachments, "Add attachment" and "Send", and the status line of the last send.
Column {
    id: form

    // A SupportFeedbackPresenter; without one the form shows its fixed texts and does nothing.
    property SupportFeedbackPresenter presenter: null
    readonly property bool sending: form.presenter !== null && form.presenter.isSending

    spacing: 16

    component FieldCaption: SmallCapsLabel {
        color: AppPalette.inkSecondary
    }

    component FieldFace: Rectangle {
        radius: Metrics.radiusField
        color: AppPalette.surface
        border.width: 1
        border.color: AppPalette.hairline
    }

    Text {
        width: parent.width
        text: qsTranslate("Quillmoss", "We’ll reply by email.")
        wrapMode: Text.Wrap
        font: Typography.font(Typography.ArchivoRegular, 13)
        color: AppPalette.inkSecondary
    }
    Column {
        width: parent.width
        spacing: 12

        Column {
            width: parent.width
            spacing: 4

            FieldCaption {
                caption: qsTranslate("Quillmoss", "Name")
            }
            T.TextField {
                objectName: "supportName"
                width: parent.width
                height: 42
                leftPadding: 12
                rightPadding: 12
                verticalAlignment: TextInput.AlignVCenter
                font: Typography.font(Typography.ArchivoRegular, 14)
                color: AppPalette.ink
                placeholderText: qsTranslate("Quillmoss", "Optional")
                placeholderTextColor: AppPalette.inkFaint
                text: form.presenter ? form.presenter.name : ""
                onTextChanged: if (form.presenter && form.presenter.name !== text) form.presenter.name = text
                background: FieldFace {}

                Text {
                    x: parent.leftPadding
                    height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    text: parent.placeholderText
                    font: parent.font
                    color: parent.placeholderTextColor
                    visible: parent.length === 0 && parent.preeditText === ""
                }
            }
        }
        Column {
            width: parent.width
            spacing: 4

            FieldCaption {
                caption: qsTranslate("Quillmoss", "Reply email")
            }
            T.TextField {
                objectName: "supportEmail"
                width: parent.width
                height: 42
                leftPadding: 12
                rightPadding: 12
                verticalAlignment: TextInput.AlignVCenter
                font: Typography.font(Typography.ArchivoRegular, 14)
                color: AppPalette.ink
                placeholderText: "you@example.com"
                placeholderTextColor: AppPalette.inkFaint
                text: form.presenter ? form.presenter.email : ""
                onTextChanged: if (form.presenter && form.presenter.email !== text) form.presenter.email = text
                background: FieldFace {}

                Text {
                    x: parent.leftPadding
                    height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    text: parent.placeholderText
                    font: parent.font
                    color: parent.placeholderTextColor
                    visible: parent.length === 0 && parent.preeditText === ""
                }
            }
        }
        Column {
            width: parent.width
            spacing: 4

            FieldCaption {
                caption: qsTranslate("Quillmoss", "Topic")
            }
            T.AbstractButton {
                id: topicButton

                objectName: "supportTopic"
                width: parent.width
                height: 42
                Accessible.role: Accessible.ComboBox
                Accessible.name: qsTranslate("Quillmoss", "Topic")
                onClicked: topicMenu.popup(0, topicButton.height + 2)

                background: topicFace

                FieldFace {
                    id: topicFace

                    Text {
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.right: chevron.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: form.presenter ? form.presenter.topicTitle
                                             : qsTranslate("Quillmoss", "Update not working")
                        elide: Text.ElideRight
                        font: Typography.font(Typography.ArchivoRegular, 14)
                        color: AppPalette.ink
                    }
                    SymbolImage {
                        id: chevron

                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron.up.chevron.down"
                        size: 10
                        weight: "semibold"
                        color: AppPalette.inkSecondary
                    }
                }

                SupportTopicMenu {
                    id: topicMenu

                    presenter: form.presenter
                }
            }
        }
        Column {
            width: parent.width
            spacing: 4

            FieldCaption {
                caption: qsTranslate("Quillmoss", "Message")
            }
            T.TextArea {
                id: message

                objectName: "supportMessage"
                width: parent.width
                height: Math.max(104, contentHeight + topPadding + bottomPadding)
                leftPadding: 10
                rightPadding: 10
                topPadding: 8
                bottomPadding: 8
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                font: Typography.font(Typography.ArchivoRegular, 14)
                color: AppPalette.ink
                text: form.presenter ? form.presenter.message : ""
                onTextChanged: if (form.presenter && form.presenter.message !== text) form.presenter.message = text
                background: FieldFace {}

                Text {
                    x: 14
                    y: 12
                    width: parent.width - 28
                    text: qsTranslate("Quillmoss", "What should we look at?")
                    font: Typography.font(Typography.ArchivoRegular, 14)
                    color: AppPalette.inkSecondary
                    visible: message.length === 0 && message.preeditText === ""
                }
            }
        }
    }
    Text {
        objectName: "supportAttachmentSummary"
        visible: form.presenter !== null && form.presenter.hasAttachments
        text: form.presenter ? form.presenter.attachmentSummary : ""
        font: Typography.font(Typography.SystemMonospaced, 11, Font.Normal, 0.22)
        color: AppPalette.inkSecondary
    }
    Item {
        width: parent.width
        height: Math.max(attach.implicitHeight, sendButton.implicitHeight)

        QMButton {
            id: attach

            objectName: "supportAttach"
            anchors.verticalCenter: parent.verticalCenter
            title: qsTranslate("Quillmoss", "Add attachment")
            kind: "secondary"
            icon.name: "paperclip"
            mayShrink: false
            onClicked: if (form.presenter) form.presenter.addAttachment()
        }
        QMButton {
            id: sendButton

            objectName: "supportSend"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            title: form.sending ? qsTranslate("Quillmoss", "Sending…") : qsTranslate("Quillmoss", "Send")
            kind: "primary"
            mayShrink: false
            enabled: form.presenter !== null && !form.sending && form.presenter.canSend
            Accessible.description: form.presenter ? form.presenter.sendAccessibilityValue : ""
            onClicked: form.presenter.send()
        }
    }
    Text {
        objectName: "supportStatus"
        width: parent.width
        visible: form.presenter !== null && form.presenter.hasStatus
        text: form.presenter ? form.presenter.status : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Typography.font(Typography.ArchivoRegular, 12)
        color: form.presenter !== null && form.presenter.statusIsSuccess ? AppPalette.accent : AppPalette.inkSecondary
    }
    Text {
        width: parent.width
        text: qsTranslate("Quillmoss", "Optional · up to 4 MB · app list never attached")
        wrapMode: Text.Wrap
        font: Typography.font(Typography.ArchivoRegular, 11)
        color: AppPalette.inkSecondary
    }
}
