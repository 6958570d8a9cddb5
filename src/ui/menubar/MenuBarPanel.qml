import Quillmoss.Foundation
import Quillmoss.MenuBar
import Quillmoss.Pages
import Quillmoss.Window
import QtQuick

// The tray's panel, 340 wide: the header with the last check and its buttons, whether the apps
// are up to date, the critical-update card, the pending updates, the links to Tools and
// History, the Autopilot switch with its pause, and the way to the window and out. The shell
// lays the shortcut toasts over it. When checking starts or ends the column eases into its new
// shape, the scan's bar fading in or out; the count rolls and the plain headlines cross-fade.
// Under Reduce Motion all of it changes at once.
//   presenter   a MenuBarPanelPresenter
Rectangle {
    id: panel

    objectName: "menuBarPanel"
    required property MenuBarPanelPresenter presenter
    readonly property bool ready: presenter !== null
    readonly property bool isChecking: ready && presenter.isChecking
    // Whether a turn of isChecking is being eased: the bar's fade, then what moves when it goes.
    property bool checkingTurn: false

    onIsCheckingChanged: {
        checkingTurn = true;
        checkingTurnEnd.restart();
    }

    // The panel's own height eases with the column, so the tray's window grows and shrinks with
    // it instead of jumping ahead of what moves inside.
    property real columnHeight: column.implicitHeight

    Behavior on columnHeight {
        enabled: panel.checkingTurn && !Motion.reduceMotion

        NumberAnimation {
            duration: Motion.milliseconds(0.2)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeOut
        }
    }

    implicitWidth: 340
    implicitHeight: columnHeight
    width: 340
    clip: true
    color: AppPalette.canvas

    Shortcut {
        sequence: "Ctrl+R"
        enabled: panel.ready && !panel.presenter.refreshSpinning
        onActivated: panel.presenter.refresh()
    }
    Shortcut {
        sequence: "Ctrl+,"
        enabled: panel.ready
        onActivated: panel.presenter.openSettings()
    }
    Shortcut {
        sequence: "Ctrl+O"
        enabled: panel.ready
        onActivated: panel.presenter.openQuillmoss()
    }
    Shortcut {
        sequence: "Ctrl+Q"
        enabled: panel.ready
        onActivated: panel.presenter.quit()
    }
    // The update button is the default action.
    Shortcut {
        sequence: "Return"
        enabled: panel.ready && panel.presenter.actionRow === "update"
        onActivated: panel.presenter.updateAll()
    }
    Shortcut {
        sequence: "Enter"
        enabled: panel.ready && panel.presenter.actionRow === "update"
        onActivated: panel.presenter.updateAll()
    }

    Timer {
        id: checkingTurnEnd

        interval: Motion.milliseconds(2 * 0.2)
        onTriggered: panel.checkingTurn = false
    }

    Column {
        id: column

        width: parent.width
        spacing: 0

        move: Transition {
            enabled: panel.checkingTurn && !Motion.reduceMotion

            NumberAnimation {
                property: "y"
                duration: Motion.milliseconds(0.2)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.easeOut
            }
        }

        // Header.
        Item {
            width: parent.width
            height: 40

            SmallCapsLabel {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                caption: qsTranslate("Quillmoss", "Quillmoss")
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: Metrics.spacingSmall

                Text {
                    objectName: "lastCheck"
                    anchors.verticalCenter: parent.verticalCenter
                    text: panel.ready ? panel.presenter.lastCheckText : ""
                    textFormat: Text.PlainText
                    font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
                    color: AppPalette.inkSecondary
                }
                PanelIconButton {
                    objectName: "refreshButton"
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "arrow.clockwise"
                    label: qsTranslate("Quillmoss", "Check for updates")
                    spinning: panel.ready && panel.presenter.refreshSpinning
                    enabled: !spinning
                    onClicked: panel.presenter.refresh()
                }
                PanelIconButton {
                    objectName: "settingsButton"
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "gearshape"
                    label: qsTranslate("Quillmoss", "Settings")
                    onClicked: panel.presenter.openSettings()
                }
            }
        }
        Rule {
            width: parent.width
        }
        // Status.
        Item {
            width: parent.width
            height: status.implicitHeight + 16 + (panel.ready && panel.presenter.pendingCount > 0 ? 12 : 16)

            Column {
                id: status

                x: 16
                y: 16
                width: parent.width - 32
                spacing: Metrics.spacingSmall

                Row {
                    visible: panel.ready && panel.presenter.headline === "count"
                    spacing: Metrics.spacingSmall

                    RollingCount {
                        id: countText

                        objectName: "headline"
                        baselineOffset: countMetrics.ascent
                        text: panel.ready && panel.presenter.headline === "count" ? panel.presenter.headlineText : ""
                        font: countMetrics.font
                        color: AppPalette.ink

                        FontMetrics {
                            id: countMetrics

                            font: Typography.font(Typography.ArchivoExtraBold, Metrics.titleMedium)
                        }
                    }
                    Text {
                        anchors.baseline: countText.baseline
                        visible: panel.ready && panel.presenter.sizeText !== ""
                        text: "· " + (panel.ready ? panel.presenter.sizeText : "")
                        textFormat: Text.PlainText
                        font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
                        color: AppPalette.inkSecondary
                    }
                }
                // "Checking…" and "Up to date.": the one fades into the other.
                CrossFadeText {
                    objectName: "plainHeadline"
                    readonly property bool shows: panel.ready && (panel.presenter.headline === "checking"
                                                                  || panel.presenter.headline === "upToDate")

                    visible: shows
                    text: shows ? panel.presenter.headlineText : ""
                    font: Typography.font(Typography.ArchivoExtraBold, Metrics.titleLarge)
                    color: AppPalette.ink
                }
                Text {
                    width: parent.width
                    visible: panel.ready && panel.presenter.headline === "failed"
                    text: panel.ready ? panel.presenter.headlineText : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Typography.font(Typography.ArchivoExtraBold, Metrics.titleMedium)
                    color: AppPalette.ink
                }
                Text {
                    visible: panel.ready && panel.presenter.headline === "failed"
                    text: qsTranslate("Quillmoss", "The rest are up to date")
                    textFormat: Text.PlainText
                    font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
                    color: AppPalette.inkSecondary
                }
                ScanProgress {
                    objectName: "scanProgress"
                    width: parent.width
                    visible: opacity > 0
                    opacity: panel.isChecking ? 1 : 0
                    done: panel.ready ? panel.presenter.scanDone : 0
                    total: panel.ready ? panel.presenter.scanTotal : 0
                    barHeight: 6
                    showsPercent: true

                    Behavior on opacity {
                        enabled: !Motion.reduceMotion
                        NumberAnimation {
                            duration: Motion.milliseconds(0.2)
                            easing.type: Easing.BezierSpline
                            easing.bezierCurve: Motion.easeOut
                        }
                    }
                }
            }
        }
        // The critical-update card.
        Rectangle {
            objectName: "criticalCard"
            width: parent.width
            height: visible ? card.implicitHeight + 32 : 0
            visible: panel.ready && panel.presenter.hasCritical
            color: AppPalette.accentFill

            Column {
                id: card

                x: 16
                y: 16
                width: parent.width - 32
                spacing: Metrics.spacingMedium

                Text {
                    width: parent.width
                    text: panel.ready ? panel.presenter.criticalName : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Typography.font(Typography.ArchivoExtraBold, Metrics.titleSmall)
                    color: AppPalette.onAccent
                }
                Text {
                    width: parent.width
                    text: panel.ready ? panel.presenter.criticalLine : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Typography.font(Typography.ArchivoRegular, Metrics.textBody)
                    color: AppPalette.onAccent
                }
                QMButton {
                    title: qsTranslate("Quillmoss", "Install")
                    kind: "reverse"
                    mayShrink: false
                    onClicked: panel.presenter.installCritical()
                }
            }
        }
        // The pending updates.
        Item {
            width: parent.width
            height: visible ? pending.implicitHeight + 16 : 0
            visible: panel.ready && panel.presenter.pendingCount > 0

            PendingSection {
                id: pending

                x: 16
                width: parent.width - 32
                panel: panel.presenter
            }
        }
        Rule {
            width: parent.width
            visible: panel.ready && panel.presenter.pendingCount > 0
        }
        // Links.
        Column {
            objectName: "links"
            width: parent.width
            topPadding: 4
            bottomPadding: 4

            PanelLinkRow {
                objectName: "toolsLink"
                width: parent.width
                symbol: "terminal"
                title: qsTranslate("Quillmoss", "Tools")
                detail: panel.ready ? panel.presenter.toolsSummary : ""
                onClicked: panel.presenter.openTools()
            }
            PanelLinkRow {
                objectName: "historyLink"
                width: parent.width
                symbol: "checkmark.circle"
                title: qsTranslate("Quillmoss", "Updated today")
                detail: panel.ready ? panel.presenter.updatedTodayText : ""
                icons: panel.ready ? panel.presenter.updatedTodayIcons : []
                onClicked: panel.presenter.openHistory()
            }
        }
        Rule {
            width: parent.width
        }
        AutopilotSection {
            objectName: "autopilotSection"
            width: parent.width
            panel: panel.presenter
        }
        Rule {
            width: parent.width
        }
        // Footer.
        Item {
            width: parent.width
            height: Math.max(openButton.implicitHeight, quitButton.implicitHeight) + 16

            QMButton {
                id: openButton

                objectName: "openButton"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                title: qsTranslate("Quillmoss", "Open Quillmoss")
                kind: "ghost"
                mayShrink: false
                onClicked: panel.presenter.openQuillmoss()
            }
            QMButton {
                id: quitButton

                objectName: "quitButton"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                title: qsTranslate("Quillmoss", "Quit")
                kind: "ghost"
                mayShrink: false
                onClicked: panel.presenter.quit()
            }
        }
    }
}
