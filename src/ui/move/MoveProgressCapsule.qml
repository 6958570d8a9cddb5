import Quillmoss.Foundation
import Quillmoss.Move
import Quillmoss.Tools
import QtQuick
import QtQuick.Templates as T

// The capsule itself, over its started presenter; see MoveProgressPill.
T.AbstractButton {
    id: pill

    required property MoveProgressPillPresenter presenter

    implicitWidth: row.implicitWidth + 32
    implicitHeight: row.implicitHeight + 20
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: label.text

    onClicked: pill.presenter.show()

    background: QMGlass {
        radius: Metrics.radiusField
        fallbackTintOpacity: 1
    }

    // Its own object, not one made in the deferred property: the ids inside are read above.
    contentItem: content

    Item {
        id: content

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
                        visible: !pill.presenter.isFinished
                    }
                    SymbolImage {
                        objectName: "pillMark"
                        anchors.centerIn: parent
                        visible: pill.presenter.isFinished
                        name: pill.presenter.hasFailures ? "exclamationmark.circle.fill"
                                                                       : "checkmark.circle.fill"
                        color: pill.presenter.hasFailures ? AppPalette.alert : AppPalette.accent
                        size: 14
                    }
                }
                RollingCount {
                    id: label

                    objectName: "pillText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: pill.presenter.text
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
