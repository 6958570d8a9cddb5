import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// The frame of the cards above a page: a title over a sentence, then a way out (a text link)
// and a way forward (a secondary button), on the raised fill in a rounded card. It only shows
// what its user gives and reports the clicks.
//   title, text        the title and the sentence, translated by the user
//   wrapsText          the sentence keeps its full height and wraps (true), or stays on one
//                      line and is cut short (false)
//   wayOutTitle        the text link's title
//   wayForwardTitle    the button's title
//   wayOut(), wayForward()  once per click
// The width is the user's.
Rectangle {
    id: card

    property string title
    property string text
    property bool wrapsText: true
    property string wayOutTitle
    property string wayForwardTitle

    signal wayOut
    signal wayForward

    implicitWidth: 600
    implicitHeight: Math.max(texts.implicitHeight, forward.implicitHeight) + 24
    radius: Metrics.radiusCard
    color: AppPalette.control
    border.width: 1
    border.color: AppPalette.border

    Column {
        id: texts

        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: out.left
        anchors.rightMargin: 12 + 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: Metrics.spacingTight

        Text {
            width: parent.width
            text: card.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Typography.font(Typography.ArchivoMedium, Metrics.textLarge)
            color: AppPalette.ink
        }
        Text {
            width: parent.width
            text: card.text
            textFormat: Text.PlainText
            wrapMode: card.wrapsText ? Text.Wrap : Text.NoWrap
            maximumLineCount: card.wrapsText ? undefined : 1
            elide: card.wrapsText ? Text.ElideNone : Text.ElideRight
            font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
            color: AppPalette.inkBody
        }
    }

    T.AbstractButton {
        id: out

        anchors.right: forward.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: outLabel.implicitWidth
        implicitHeight: outLabel.implicitHeight
        text: card.wayOutTitle
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        onClicked: card.wayOut()

        TextLinkButtonStyle {
            id: outStyle

            anchors.fill: parent
            pressed: out.pressed
            hovering: out.hovered
            focused: out.visualFocus
            rest: AppPalette.inkSecondary
            hover: AppPalette.ink
            ringRadius: Metrics.radiusTiny

            Text {
                id: outLabel

                text: card.wayOutTitle
                textFormat: Text.PlainText
                font: Typography.font(Typography.ArchivoMedium, Metrics.textSmall)
                color: outStyle.color
            }
        }
    }

    QMButton {
        id: forward

        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        kind: "secondary"
        title: card.wayForwardTitle
        onClicked: card.wayForward()
    }
}
