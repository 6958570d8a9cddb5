import Quillmoss.Foundation
import Quillmoss.MenuBar
import Quillmoss.Pages
import Quillmoss.Window
import QtQuick
import QtQuick.Templates as T

// How far a running queue has got: the summary and the share on one line, "Stop all" at the
// end while some job can still stop, and a thin bar under them. The share's digits roll as it
// counts up.
//   presenter   an InstallProgressPresenter
Column {
    id: progress

    required property InstallProgressPresenter presenter

    spacing: Metrics.spacingSnug

    Item {
        width: progress.width
        height: Math.max(summary.implicitHeight, stopAll.implicitHeight)

        Row {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: Metrics.spacingSmall

            Text {
                id: summary

                text: progress.presenter ? progress.presenter.summary : ""
                textFormat: Text.PlainText
                font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
                color: AppPalette.inkSecondary
            }
            RollingCount {
                objectName: "percent"
                text: progress.presenter ? progress.presenter.percentText : ""
                font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
                color: AppPalette.inkSecondary
            }
        }
        T.AbstractButton {
            id: stopAll

            objectName: "stopAll"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: progress.presenter !== null && progress.presenter.showsStopAll
            implicitWidth: stopText.implicitWidth
            implicitHeight: stopText.implicitHeight
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: stopText.text
            onClicked: progress.presenter.stopAll()

            contentItem: Item {}
            // A child rather than the background: the label in it has ids the button reads.
            TextLinkButtonStyle {
                id: link

                anchors.fill: parent

                pressed: stopAll.pressed
                hovering: stopAll.hovered
                focused: stopAll.visualFocus

                Text {
                    id: stopText

                    text: qsTranslate("Quillmoss", "Stop all")
                    textFormat: Text.PlainText
                    font: Typography.font(Typography.ArchivoMedium, Metrics.textSmall)
                    color: link.color
                }
            }
        }
    }
    ProgressCapsule {
        width: progress.width
        height: 3
        fraction: progress.presenter ? progress.presenter.fraction : 0
        track: AppPalette.controlStrong
        fill: AppPalette.accent
    }
}
