import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick
import QtQuick.Templates as T

// The action cell of an update row, right-aligned, as its TableRowPresenter decides: the
// running job with its cancel button, the running data copy, "updates itself", a status word,
// the failure's buttons, or the row's action button. A new content fades in over 0.18 s.
Item {
    id: cell

    property TableRowPresenter presenter: null
    readonly property string actionCase: presenter?.actionCase ?? ""
    readonly property string statusKey: presenter?.statusKey ?? ""
    // The key shown so far: the first content appears at once.
    property string shownKey
    readonly property alias cancelButton: cancelButton
    readonly property alias actionButton: actionButton
    readonly property alias failureButton: failureButton
    readonly property alias reportButton: reportButton
    // What the cell reads to a screen reader as part of its row's name.
    readonly property string spokenStatus: {
        switch (actionCase) {
        case "job":
            return jobStatus.statusText;
        case "data":
            return dataCase.statusText;
        case "word":
        case "updatesItself":
            return presenter?.statusWord ?? "";
        case "failure":
            return presenter?.failureButtonTitle ?? "";
        case "button":
            return presenter?.actionTitle ?? "";
        }
        return "";
    }

    implicitWidth: 104
    implicitHeight: Math.max(32, jobCase.implicitHeight, dataCase.implicitHeight)

    onStatusKeyChanged: {
        if (shownKey !== "" && !Motion.reduceMotion)
            fadeIn.restart();
        shownKey = statusKey;
    }

    NumberAnimation {
        id: fadeIn

        target: cases
        property: "opacity"
        from: 0
        to: 1
        duration: Motion.milliseconds(0.18)
        easing.type: Easing.BezierSpline
        easing.bezierCurve: Motion.easeOut
    }

    Item {
        id: cases

        anchors.fill: parent

        Row {
            id: jobCase

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: Metrics.spacingSmall
            visible: cell.actionCase === "job"

            RowUpdateStatus {
                id: jobStatus

                anchors.verticalCenter: parent.verticalCenter
                progress: cell.presenter?.progress ?? null
            }
            // Without a presenter the status keeps no job.
            Binding {
                target: jobStatus
                property: "job"
                when: cell.presenter !== null
                value: cell.presenter?.job
            }
            CancelButton {
                id: cancelButton

                anchors.verticalCenter: parent.verticalCenter
                visible: cell.presenter?.showsCancel ?? false
                name: cell.presenter?.name ?? ""
                onClicked: cell.presenter?.cancel()
            }
        }

        RowDataStatus {
            id: dataCase

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: cell.actionCase === "data"
            appName: cell.presenter?.name ?? ""
        }
        Binding {
            target: dataCase
            property: "entry"
            when: cell.presenter !== null
            value: cell.presenter?.dataEntry
        }

        Text {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, cell.width)
            visible: cell.actionCase === "word" || cell.actionCase === "updatesItself"
            text: cell.presenter?.statusWord ?? ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignRight
            font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
            color: AppPalette[cell.presenter?.statusInk ?? "inkSecondary"]
            wrapMode: Text.NoWrap
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 8
        }

        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: Metrics.spacingTight
            visible: cell.actionCase === "failure"

            QMButton {
                id: failureButton

                anchors.verticalCenter: parent.verticalCenter
                kind: "ghost"
                title: cell.presenter?.failureButtonTitle ?? ""
                onClicked: cell.presenter?.retry()
            }
            FailureBadge {
                anchors.verticalCenter: parent.verticalCenter
                visible: reason !== ""
                reason: cell.presenter?.failureMessage ?? ""
            }
            T.AbstractButton {
                id: reportButton

                anchors.verticalCenter: parent.verticalCenter
                visible: cell.presenter?.showsReportIcon ?? false
                implicitWidth: glyph.implicitWidth + 6
                implicitHeight: glyph.implicitHeight + 6
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTranslate("Quillmoss", "Report a problem")
                onClicked: cell.presenter?.reportProblem()

                TextLinkButtonStyle {
                    id: linkStyle

                    anchors.fill: parent
                    pressed: reportButton.pressed
                    hovering: reportButton.hovered
                    focused: reportButton.visualFocus
                    ringRadius: Metrics.radiusTiny

                    SymbolImage {
                        id: glyph

                        anchors.centerIn: parent
                        name: "exclamationmark.bubble"
                        size: 11
                        weight: "medium"
                        color: linkStyle.color
                    }
                }
                HoverTip {
                    text: qsTranslate("Quillmoss", "Report a problem")
                }
            }
        }

        QMButton {
            id: actionButton

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: cell.actionCase === "button"
            kind: "ghost"
            title: cell.presenter?.actionTitle ?? ""
            onClicked: cell.presenter?.update()
        }
    }
}
