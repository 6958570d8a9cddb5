import Quillmoss.Foundation
import Quillmoss.App
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Templates as T

// The What's New sheet: the title bar, the edition's news (a header, the showcase with the menu
// preview and its numbered steps, the grid of further changes, a closing note and the
// result-sharing card) scrolling between it and the footer with the Windows link and "Got it".
// Return presses "Got it", Escape closes. The host shows it and runs its appear and disappear.
//   presenter  a WhatsNewPresenter
Item {
    id: view

    required property WhatsNewPresenter presenter
    readonly property real contentWidth: 660 - 72

    implicitWidth: 660
    implicitHeight: presenter.sheetHeight

    FontMetrics {
        id: body14

        font: Typography.font(Typography.ArchivoRegular, 14)
    }
    FontMetrics {
        id: body13

        font: Typography.font(Typography.ArchivoRegular, 13)
    }
    FontMetrics {
        id: detail

        font: Typography.font(Typography.ArchivoRegular, 12.5)
    }

    WindowGlass {
        anchors.fill: parent
        minimumTint: 0
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        context: Qt.WindowShortcut
        autoRepeat: false
        onActivated: view.presenter.gotIt()
    }
    EscapeShortcut {
        onActivated: view.presenter.dismiss()
    }

    TitleBar {
        id: titleBar

        width: view.width
        closable: true
        onCloseClicked: view.presenter.markSeenAndDismiss()
    }

    Flickable {
        id: scroller

        objectName: "whatsNewScroller"
        anchors.top: titleBar.bottom
        anchors.bottom: footer.top
        width: view.width
        contentWidth: width
        contentHeight: content.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Controls.ScrollBar.vertical: Controls.ScrollBar {
            policy: Controls.ScrollBar.AsNeeded
        }

        Column {
            id: content

            x: 36
            y: 24
            width: view.contentWidth
            spacing: 24

            Column {
                width: parent.width
                spacing: 8
                bottomPadding: 4

                SmallCapsLabel {
                    objectName: "kicker"
                    width: parent.width
                    caption: view.presenter.kicker
                }
                Text {
                    width: parent.width
                    text: view.presenter.headline
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Typography.font(Typography.ArchivoExtraBold, 30, Font.ExtraBold)
                    color: AppPalette.ink
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    width: parent.width
                    visible: text !== ""
                    text: view.presenter.subheadline
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: body14.font
                    color: AppPalette.inkSecondary
                }
            }

            // The showcase: the preview on its band over the numbered steps.
            Item {
                width: parent.width
                height: band.height + steps.height

                Rectangle {
                    anchors.fill: parent
                    radius: Metrics.radiusPanel
                    color: AppPalette.surface
                }
                Item {
                    id: band

                    width: parent.width
                    height: 24 + preview.height
                    // The preview's shadow stays on the band.
                    clip: true
                    Accessible.ignored: true

                    Rectangle {
                        anchors.fill: parent
                        radius: Metrics.radiusPanel
                        color: AppPalette.accentWash
                    }
                    // Squares off the band's lower corners, where the steps go on.
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 20
                        color: AppPalette.accentWash
                    }
                    MenuPeek {
                        id: preview

                        x: 24
                        y: 24
                        width: parent.width - 48
                        presenter: view.presenter.peek
                    }
                }
                Column {
                    id: steps

                    y: band.height
                    width: parent.width
                    padding: 24
                    spacing: 12

                    Repeater {
                        model: view.presenter.steps

                        Item {
                            id: step

                            required property whatsNewStep row

                            width: parent.width - 48
                            height: stepText.implicitHeight

                            FontMetrics {
                                id: stepMetrics

                                font: Typography.font(Typography.ArchivoRegular, 14)
                            }

                            Text {
                                anchors.baseline: stepText.baseline
                                width: 18
                                text: step.row.number
                                textFormat: Text.PlainText
                                font: Typography.font(Typography.SystemMonospaced, 11, Font.Normal, 0.22)
                                color: AppPalette.inkSecondary
                            }
                            Text {
                                id: stepText

                                x: 30
                                width: parent.width - x
                                text: step.row.text
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                lineHeightMode: Text.FixedHeight
                                lineHeight: stepMetrics.lineSpacing + 2
                                font: stepMetrics.font
                                color: AppPalette.ink
                            }
                        }
                    }
                }
                // Inside the edge, over everything the card holds.
                Rectangle {
                    anchors.fill: parent
                    radius: Metrics.radiusPanel
                    color: "transparent"
                    border.width: 1
                    border.color: AppPalette.border
                }
            }

            // The grid of further changes, two to a row; a row is as tall as its taller cell.
            Column {
                objectName: "grid"
                width: parent.width
                spacing: 8

                Repeater {
                    model: view.presenter.gridRows

                    Item {
                        id: gridRow

                        required property whatsNewGridRow row
                        readonly property real cellWidth: (width - 8) / 2

                        objectName: "gridRow"
                        width: parent.width
                        height: Math.max(firstCell.implicitHeight, secondCell.visible ? secondCell.implicitHeight : 0)

                        WhatsNewCell {
                            id: firstCell

                            width: gridRow.cellWidth
                            height: gridRow.height
                            item: gridRow.row.first
                        }
                        WhatsNewCell {
                            id: secondCell

                            x: gridRow.cellWidth + 8
                            width: gridRow.cellWidth
                            height: gridRow.height
                            visible: gridRow.row.hasSecond
                            item: gridRow.row.second
                        }
                    }
                }
            }

            Text {
                x: 2
                width: parent.width - 4
                textFormat: Text.RichText
                wrapMode: Text.Wrap
                font: detail.font
                color: AppPalette.inkSecondary
                text: "<span style=\"font-weight:500; color:" + AppPalette.ink + "\">"
                      + view.escaped(qsTranslate("Quillmoss", "And more: ")) + "</span>"
                      + view.escaped(view.presenter.moreNote)
            }

            // The sharing question; the whole card toggles the answer.
            GlassCard {
                objectName: "shareCard"
                width: parent.width
                height: shareRow.implicitHeight + 32
                radius: Metrics.radiusToast

                MouseArea {
                    objectName: "shareCardArea"
                    anchors.fill: parent
                    onClicked: view.presenter.toggleShare()
                }
                Row {
                    id: shareRow

                    x: 16
                    y: 16
                    spacing: 12

                    RowCheckbox {
                        objectName: "shareBox"
                        y: 1
                        checked: view.presenter.share
                        onClicked: view.presenter.toggleShare()
                    }
                    Column {
                        width: view.contentWidth - 32 - 16 - 12
                        spacing: 4

                        Text {
                            objectName: "shareTitle"
                            width: parent.width
                            text: qsTranslate("Quillmoss", "Share anonymous update results")
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Typography.font(Typography.ArchivoMedium, 14, Font.Medium)
                            color: AppPalette.ink
                        }
                        Text {
                            width: parent.width
                            text: qsTranslate("Quillmoss", "Only the app’s ID, where its update came from and whether it worked. Nothing about you or your Mac. Change it any time in Settings → General.")
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            lineHeightMode: Text.FixedHeight
                            lineHeight: body13.lineSpacing + 2
                            font: body13.font
                            color: AppPalette.inkSecondary
                        }
                    }
                }
            }
        }
    }

    Item {
        id: footer

        anchors.bottom: parent.bottom
        width: view.width
        height: Math.max(windowsLink.implicitHeight, gotIt.implicitHeight) + 32

        T.AbstractButton {
            id: windowsLink

            objectName: "windowsLink"
            x: 36
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: linkRow.implicitWidth
            implicitHeight: linkRow.implicitHeight
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Link
            Accessible.name: linkText.text
            Accessible.description: view.presenter.windowsHint
            onClicked: view.presenter.openWindowsLink()

            FlatButtonStyle {
                anchors.fill: parent
                pressed: windowsLink.pressed

                Row {
                    id: linkRow

                    spacing: 6

                    WindowsMark {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 11
                        height: 11
                        color: "#0078D4"
                        Accessible.ignored: true
                    }
                    Text {
                        id: linkText

                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTranslate("Quillmoss", "Quillmoss for Windows is coming soon")
                        textFormat: Text.PlainText
                        font: detail.font
                        color: AppPalette.inkSecondary
                    }
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "arrow.up.right"
                        size: 9
                        weight: "semibold"
                        color: AppPalette.inkSecondary
                    }
                }
            }
            FocusRing {
                focused: windowsLink.visualFocus
                inset: -4
                radius: Metrics.radiusMenu
            }
        }
        QMButton {
            id: gotIt

            objectName: "gotIt"
            anchors.right: parent.right
            anchors.rightMargin: 36
            anchors.verticalCenter: parent.verticalCenter
            kind: "glassPrimary"
            title: qsTranslate("Quillmoss", "Got it")
            onClicked: view.presenter.gotIt()
        }
    }

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
    }
}
