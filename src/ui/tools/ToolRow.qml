import Quillmoss.Foundation
import Quillmoss.Pages
import Quillmoss.Tools
import QtQuick

// One outdated tool of a manager's card: its box, its name over a line of context (or the
// failure, with the command to run by hand when there is one), the installed and the offered
// version, its warning tag and the action cell, each in a column the card shares with every
// other row. A click outside the controls does nothing.
//   presenter       the row's ToolRowPresenter
//   clipboard, clock   what the command line's Copy button uses
//   versionWidth    each version column
//   tagWidth, actionWidth   the tag and action columns
// The width is the card's.
Item {
    id: toolRow

    required property ToolRowPresenter presenter
    property var clipboard
    property var clock
    property real versionWidth: 106
    property real tagWidth: 72
    property real actionWidth: 104
    readonly property bool hovering: hover.hovered

    implicitWidth: 720
    implicitHeight: body.implicitHeight + 24

    HoverHandler {
        id: hover
    }
    Rectangle {
        objectName: "ground"
        anchors.fill: parent
        radius: Metrics.radiusRow
        color: toolRow.hovering ? AppPalette.hover : "transparent"
    }
    Item {
        id: body

        x: 12
        y: 12
        width: toolRow.width - 24
        height: implicitHeight
        implicitHeight: Math.max(names.implicitHeight, action.height, 20)

        Item {
            id: leading

            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter

            RowCheckbox {
                objectName: "rowCheckbox"
                anchors.centerIn: parent
                visible: toolRow.presenter.selectable
                checked: toolRow.presenter.selected
                name: toolRow.presenter.name
                onClicked: toolRow.presenter.toggle()
            }
        }
        Column {
            id: names

            x: leading.width + 12
            width: installedVersion.x - 12 - x
            anchors.verticalCenter: parent.verticalCenter
            spacing: Metrics.spacingHairline

            Text {
                objectName: "toolName"
                width: parent.width
                text: toolRow.presenter.name
                textFormat: Text.PlainText
                font: Typography.font(Typography.ArchivoMedium, Metrics.textLarge)
                color: AppPalette.ink
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "secondLine"
                width: parent.width
                visible: text !== ""
                text: toolRow.presenter.secondLine
                textFormat: Text.PlainText
                font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
                color: AppPalette.inkSecondary
                wrapMode: toolRow.presenter.secondLineIsFailure ? Text.Wrap : Text.NoWrap
                elide: toolRow.presenter.secondLineIsFailure ? Text.ElideNone : Text.ElideRight
                maximumLineCount: toolRow.presenter.secondLineIsFailure ? 1000 : 1
            }
            ManualCommandLine {
                objectName: "commandLine"
                width: parent.width
                visible: toolRow.presenter.command !== ""
                clipboard: toolRow.clipboard
                clock: toolRow.clock
                command: toolRow.presenter.command
            }
        }
        MonoValueText {
            id: installedVersion

            objectName: "installedVersion"
            x: offeredVersion.x - 12 - width
            width: toolRow.versionWidth
            anchors.verticalCenter: parent.verticalCenter
            text: toolRow.presenter.installed
            color: AppPalette.inkSecondary
        }
        ChangedVersion {
            id: offeredVersion

            objectName: "offeredVersion"
            x: tag.x - 12 - width
            width: toolRow.versionWidth
            anchors.verticalCenter: parent.verticalCenter
            installed: toolRow.presenter.installed
            offered: toolRow.presenter.latest
        }
        Item {
            id: tag

            objectName: "tagCell"
            x: action.x - 12 - width
            width: toolRow.tagWidth
            height: riskTag.height
            anchors.verticalCenter: parent.verticalCenter

            TagCapsule {
                id: riskTag

                visible: toolRow.presenter.riskTitle !== ""
                text: toolRow.presenter.riskTitle
                help: toolRow.presenter.riskHelp

                HoverTip {
                    text: toolRow.presenter.riskHelp
                    tipWidth: 260
                }
            }
        }
        Item {
            id: action

            objectName: "actionCell"
            x: parent.width - width
            width: toolRow.actionWidth
            height: cell.height
            anchors.verticalCenter: parent.verticalCenter

            // The update button, the queued status with its cancel button, or the status alone.
            Item {
                id: cell

                readonly property string shows: toolRow.presenter.actionCase
                readonly property bool queued: shows === "queued"
                readonly property bool statusOnly: shows === "status"

                anchors.right: parent.right
                width: queued ? queuedCell.implicitWidth : statusOnly ? statusCell.implicitWidth : buttonCell.implicitWidth
                height: queued ? queuedCell.implicitHeight : statusOnly ? statusCell.implicitHeight
                                                                        : buttonCell.implicitHeight
                // Each change of the row's state eases in over 0.18 s.
                onShowsChanged: if (!Motion.reduceMotion) fadeIn.restart()
                Component.onCompleted: if (!Motion.reduceMotion) fadeIn.restart()

                NumberAnimation {
                    id: fadeIn

                    target: cell
                    property: "opacity"
                    from: 0
                    to: 1
                    duration: Motion.milliseconds(0.18)
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Motion.easeOut
                }
                QMButton {
                    id: buttonCell

                    objectName: "actionButton"
                    visible: !cell.queued && !cell.statusOnly
                    kind: "ghost"
                    title: cell.shows === "tryAgain" ? qsTranslate("Quillmoss", "try again")
                                                     : qsTranslate("Quillmoss", "update")
                    enabled: toolRow.presenter.actionEnabled
                    onClicked: toolRow.presenter.enqueue()
                }
                Row {
                    id: queuedCell

                    visible: cell.queued
                    spacing: Metrics.spacingSmall

                    ToolRowStatus {
                        objectName: "rowStatus"
                        anchors.verticalCenter: parent.verticalCenter
                        name: toolRow.presenter.name
                        rowState: toolRow.presenter.statusState
                    }
                    CancelButton {
                        objectName: "cancelButton"
                        anchors.verticalCenter: parent.verticalCenter
                        name: toolRow.presenter.name
                        onClicked: toolRow.presenter.cancel()
                    }
                }
                ToolRowStatus {
                    id: statusCell

                    objectName: "rowStatus"
                    visible: cell.statusOnly
                    name: toolRow.presenter.name
                    rowState: toolRow.presenter.statusState
                }
            }
        }
    }
}
