import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick
import QtQuick.Templates as T

// The notice of finished work in the window's lower trailing corner: the icons of the apps it
// concerns (or a check mark), the message as written, "Undo" when the work can be undone, and a
// dismiss control; ink ground, window-ground text, so it stands out in both appearances. The
// pointer resting on it holds the notice; everything goes through `presenter`.
//   presenter   the CompletionToastPresenter of the model's notice
// It keeps its own size.
Rectangle {
    id: toast

    property CompletionToastPresenter presenter
    readonly property string message: presenter ? presenter.message : ""
    readonly property var iconPaths: presenter ? presenter.iconPaths : []
    readonly property bool undoable: presenter ? presenter.undoable : false
    readonly property bool oneLine: presenter ? presenter.messageFitsOneLine : true
    readonly property bool hovering: hover.hovered

    onHoveringChanged: {
        if (presenter)
            presenter.setHovered(hovering);
    }

    implicitWidth: row.implicitWidth + 18 + 10
    implicitHeight: row.implicitHeight + 26
    width: implicitWidth
    height: implicitHeight
    radius: Metrics.radiusToast
    color: AppPalette.ink
    Accessible.role: Accessible.StaticText
    Accessible.name: message

    HoverHandler {
        id: hover
    }

    Row {
        id: row

        x: 18
        y: 13
        spacing: Metrics.spacingMedium

        SymbolImage {
            objectName: "checkMark"
            anchors.verticalCenter: parent.verticalCenter
            visible: toast.iconPaths.length === 0
            name: "checkmark.circle.fill"
            size: 13.5
            color: AppPalette.accentFill
        }
        Row {
            objectName: "icons"
            anchors.verticalCenter: parent.verticalCenter
            visible: toast.iconPaths.length > 0
            spacing: -7
            Accessible.ignored: true

            Repeater {
                model: toast.iconPaths

                AppIcon {
                    required property string modelData
                    required property int index

                    // The first icon lies on top.
                    z: 3 - index
                    path: modelData
                    size: 24
                }
            }
        }
        Text {
            id: messageText

            objectName: "message"
            anchors.verticalCenter: parent.verticalCenter
            width: toast.oneLine ? implicitWidth : (toast.presenter ? toast.presenter.wrapWidth : 420)
            text: toast.message
            textFormat: Text.PlainText
            wrapMode: toast.oneLine ? Text.NoWrap : Text.Wrap
            font: toast.presenter ? toast.presenter.messageFont : Typography.font(Typography.ArchivoMedium, Metrics.textEmphasis)
            color: AppPalette.canvas
        }
        T.AbstractButton {
            id: undoButton

            objectName: "undo"
            anchors.verticalCenter: parent.verticalCenter
            visible: toast.undoable
            implicitWidth: undoLabel.implicitWidth + 24
            implicitHeight: undoLabel.implicitHeight + 8
            text: undoLabel.text
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            containmentMask: undoCapsule
            onClicked: toast.presenter.undo()

            Rectangle {
                id: undoCapsule

                anchors.fill: parent
                radius: height / 2
                color: Qt.rgba(AppPalette.canvas.r, AppPalette.canvas.g, AppPalette.canvas.b, 0.16)
            }
            TextLinkButtonStyle {
                id: undoStyle

                anchors.fill: parent
                pressed: undoButton.pressed
                hovering: undoButton.hovered
                focused: undoButton.visualFocus
                rest: Qt.rgba(AppPalette.canvas.r, AppPalette.canvas.g, AppPalette.canvas.b, 0.9)
                hover: AppPalette.canvas
                ringRadius: Metrics.radiusButton

                Text {
                    id: undoLabel

                    anchors.centerIn: parent
                    text: qsTranslate("Quillmoss", "Undo")
                    font: Typography.font(Typography.ArchivoMedium, Metrics.textBody)
                    color: undoStyle.color
                }
            }
        }
        DismissButton {
            objectName: "dismiss"
            anchors.verticalCenter: parent.verticalCenter
            label: qsTranslate("Quillmoss", "Dismiss")
            rest: Qt.rgba(AppPalette.canvas.r, AppPalette.canvas.g, AppPalette.canvas.b, 0.72)
            hover: AppPalette.canvas
            onClicked: toast.presenter.dismiss()
        }
    }
}
