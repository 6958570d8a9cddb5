import Quillmoss.Foundation
import Quillmoss.Tools
import QtQuick
import QtQuick.Templates as T

// The capsule of an import whose sheet is hidden: a spinner while it runs, a mark once it has
// ended (red when an app failed), and how far it is; a click brings the sheet back.
//   presenter   the MoveProgressPillPresenter; empty without it
T.AbstractButton {
    id: pill

    property QtObject presenter: null
    readonly property bool ready: presenter !== null

    implicitWidth: row.implicitWidth + 32
    implicitHeight: row.implicitHeight + 20
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: label.text

    onClicked: if (ready) presenter.show()

    background: QMGlass {
        radius: Metrics.radiusField
        fallbackTintOpacity: 1
    }

    contentItem: Item {
        FlatButtonStyle {
            anchors.fill: parent
            pressed: pill.pressed

            Row {
                id: row

                x: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: Metrics.spacingMedium

                Item {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14
                    height: 14

                    SmallSpinner {
                        anchors.centerIn: parent
                        visible: pill.ready && !pill.presenter.isFinished
                    }
                    SymbolImage {
                        objectName: "pillMark"
                        anchors.centerIn: parent
                        visible: pill.ready && pill.presenter.isFinished
                        name: pill.ready && pill.presenter.hasFailures ? "exclamationmark.circle.fill"
                                                                       : "checkmark.circle.fill"
                        color: pill.ready && pill.presenter.hasFailures ? AppPalette.alert : AppPalette.accent
                        size: 14
                    }
                }
                RollingCount {
                    id: label

                    objectName: "pillText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: pill.ready ? pill.presenter.text : ""
                    color: AppPalette.inkSecondary
                    font: Typography.font(Typography.ArchivoMedium, Metrics.textBody, Font.Medium)
                }
            }
        }
    }

    HoverTip {
        text: qsTranslate("Quillmoss", "Show")
    }
}
