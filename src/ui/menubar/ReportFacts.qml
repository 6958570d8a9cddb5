import Quillmoss.Foundation
import Quillmoss.MenuBar
import QtQuick
import QtQuick.Templates as T

// The report's "Included with the report" disclosure and, while open, the facts gathered now,
// one labelled row each, on the surface. The values are the app's and the Mac's: plain text.
Column {
    id: facts

    // A ReportSheetPresenter.
    required property ReportSheetPresenter presenter
    readonly property bool open: facts.presenter !== null && facts.presenter.showsDetails

    spacing: Metrics.spacingSmall

    T.AbstractButton {
        id: disclosure

        objectName: "reportDisclosure"
        implicitWidth: label.implicitWidth
        implicitHeight: label.implicitHeight
        onClicked: if (facts.presenter) facts.presenter.toggleDetails()

        // A child rather than the background: the label in it has ids the button reads.
        FlatButtonStyle {
            anchors.fill: parent
            pressed: disclosure.pressed

            Row {
                id: label

                spacing: Metrics.spacingTight

                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.right"
                    size: 10
                    weight: "semibold"
                    color: AppPalette.inkSecondary
                    rotation: facts.open ? 90 : 0

                    Behavior on rotation {
                        enabled: !Motion.reduceMotion

                        NumberAnimation {
                            duration: Motion.milliseconds(0.2)
                            easing.type: Easing.OutCubic
                        }
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTranslate("Quillmoss", "Included with the report")
                    font: Typography.font(Typography.ArchivoMedium, Metrics.textBody)
                    color: AppPalette.inkSecondary
                }
            }
        }
    }
    Rectangle {
        objectName: "reportFactsPanel"
        width: parent.width
        height: rows.implicitHeight + 24
        radius: Metrics.radiusField
        color: AppPalette.surface
        visible: opacity > 0
        opacity: facts.open ? 1 : 0

        Behavior on opacity {
            enabled: !Motion.reduceMotion

            NumberAnimation {
                duration: Motion.milliseconds(0.2)
            }
        }

        Column {
            id: rows

            x: 12
            y: 12
            width: parent.width - 24
            spacing: Metrics.spacingSnug

            Repeater {
                model: facts.presenter ? facts.presenter.factRows : null

                Row {
                    id: fact

                    required property reportFactLine row

                    width: parent.width
                    spacing: Metrics.spacingMedium

                    Text {
                        width: 120
                        text: qsTranslate("Quillmoss", fact.row.label)
                        font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
                        color: AppPalette.inkSecondary
                        elide: Text.ElideRight
                        // On the value's first baseline.
                        topPadding: Math.max(0, valueMetrics.ascent - labelMetrics.ascent)

                        FontMetrics {
                            id: labelMetrics

                            font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
                        }
                        FontMetrics {
                            id: valueMetrics

                            font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
                        }
                    }
                    TextEdit {
                        id: value

                        width: parent.width - 132
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        text: fact.row.value
                        font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
                        color: AppPalette.ink
                    }
                }
            }
        }
    }
}
