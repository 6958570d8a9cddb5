import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Templates as T

// One app of the Apps page's list: its selection box, the app with its tags and source, a mark
// when an earlier version can come back, the installed version, what the app is doing or what
// can be done, and a chevron. A click opens the app; the box, the cancel button and "Ask for
// support ›" answer only their own clicks. The context menu switches automatic updates and
// reports a problem.
//   row           the InventoryRowPresenter of the app
//   statusWidth   the status column shared by every row
//   select()      the app was chosen
Item {
    id: inventoryRow

    property InventoryRowPresenter row: null
    property real statusWidth: InventoryColumns.statusWidth
    readonly property bool hovering: hover.hovered
    readonly property bool checkboxShown: row !== null
                                          && (hovering || row.isSelected || row.selectionActive
                                              || (body.item !== null && body.item.checkboxFocused))

    signal select

    implicitWidth: 760
    implicitHeight: body.item !== null ? (body.item as Item).implicitHeight : 54

    // One element for assistive tools, read as the row reads (an app behind reads its two
    // versions as one change); the box, the row's button and the cell's controls stay inside it.
    Accessible.role: Accessible.ListItem
    Accessible.name: row === null ? ""
                                  : RowSpeech.spoken([row.displayName, row.statusKey === "behind"
                                                                       ? RowSpeech.versionChange(row.installedVersion,
                                                                                                 row.offeredVersion)
                                                                       : row.installedVersion,
                                                      body.item?.spokenStatus ?? ""])
    Accessible.description: row === null ? ""
                                         : RowSpeech.spoken([row.statusKey === "failed" ? row.failureMessage : "",
                                                             row.canRollBack ? qsTranslate("Quillmoss",
                                                                                           "Rollback available") : ""])
    Accessible.selectable: row !== null
    Accessible.selected: row?.isSelected ?? false

    HoverHandler {
        id: hover
    }
    // Nothing to show until the list hands the row its app. An app leaving the list takes its
    // row object first, and the bindings inside hear of that before this loader lets them go, so
    // they read the row as possibly gone; a handler runs only on a click, with the row there.
    Loader {
        id: body

        anchors.fill: parent
        active: inventoryRow.row !== null
        sourceComponent: rowBody
    }
    Component {
        id: rowBody

        Item {
            readonly property bool checkboxFocused: checkbox.activeFocus
            readonly property string spokenStatus: label.spokenStatus

            implicitHeight: rowButton.implicitHeight + 18

            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: menu.popup()
            }
            Rectangle {
                objectName: "ground"
                anchors.fill: parent
                radius: Metrics.radiusRow
                color: (inventoryRow.row?.revealed ?? false) ? Qt.alpha(AppPalette.accentFill, 0.28)
                                                 : inventoryRow.hovering ? AppPalette.hover : "transparent"

                // The reveal's tint eases in and out also with reduced motion.
                Behavior on color {
                    ColorAnimation {
                        duration: 400
                        easing.type: Easing.OutCubic
                    }
                }
            }
            RowCheckbox {
                id: checkbox

                objectName: "selectBox"
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                checked: inventoryRow.row?.isSelected ?? false
                name: inventoryRow.row?.displayName ?? ""
                opacity: inventoryRow.checkboxShown ? 1 : 0
                onClicked: inventoryRow.row.toggleSelection()

                Behavior on opacity {
                    enabled: !Motion.reduceMotion
                    NumberAnimation {
                        duration: 150
                        easing.type: Easing.OutCubic
                    }
                }
            }
            T.AbstractButton {
                id: rowButton

                objectName: "rowButton"
                anchors.left: checkbox.right
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                implicitHeight: label.implicitHeight
                focusPolicy: Qt.StrongFocus
                Accessible.name: inventoryRow.row?.accessibleLabel ?? ""
                onClicked: inventoryRow.select()

                // The label is the content, above the button, so the controls in it take
                // their own clicks.
                contentItem: FlatButtonStyle {
                    pressed: rowButton.pressed

                    Label {
                        id: label

                        anchors.fill: parent
                        row: inventoryRow.row
                        statusWidth: inventoryRow.statusWidth
                        hovering: inventoryRow.hovering || rowButton.visualFocus
                    }
                    FocusRing {
                        anchors.fill: parent
                        focused: rowButton.visualFocus
                        inset: -3
                        radius: Metrics.radiusRow
                    }
                }
            }
            Controls.Menu {
                id: menu

                Controls.MenuItem {
                    visible: (inventoryRow.row?.automaticTitle ?? "") !== ""
                    height: visible ? implicitHeight : 0
                    text: inventoryRow.row?.automaticTitle ?? ""
                    onTriggered: inventoryRow.row.toggleAutomatic()
                }
                Controls.MenuItem {
                    text: qsTranslate("Quillmoss", "Report a problem…")
                    onTriggered: inventoryRow.row.askForSupport()
                }
            }
        }
    }

    component Label: Item {
        id: label

        property InventoryRowPresenter row: null
        property real statusWidth: 140
        property bool hovering: false
        readonly property string spokenStatus: status.spoken

        implicitHeight: Math.max(identity.implicitHeight, 36)

        Row {
            id: identity

            anchors.left: parent.left
            anchors.right: mark.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: Metrics.spacingLarge

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                path: label.row?.iconPath ?? ""
                size: 36
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, identity.width - 52)
                spacing: 3

                Row {
                    width: parent.width
                    spacing: Metrics.spacingSmall

                    Text {
                        id: name

                        width: Math.min(implicitWidth, parent.width - tags.width - (tags.width > 0 ? 8 : 0))
                        text: label.row?.displayName ?? ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: AppPalette.ink
                        font: Typography.font(Typography.ArchivoMedium, Metrics.textCallout)
                    }
                    Row {
                        id: tags

                        anchors.verticalCenter: name.verticalCenter
                        spacing: Metrics.spacingTight

                        Repeater {
                            model: label.row?.tags ?? null

                            delegate: TagCapsule {
                                required property factTag row

                                text: row.text
                                help: row.help
                            }
                        }
                    }
                }
                Text {
                    objectName: "secondLine"
                    width: parent.width
                    text: label.row?.secondLine ?? ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: (label.row?.secondLineIsFailure ?? false) ? AppPalette.alert : AppPalette.inkSecondary
                    font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)

                    HoverTip {
                        text: (label.row?.secondLineIsFailure ?? false) ? "" : label.row?.sourceTip ?? ""
                        enabled: !(label.row?.secondLineIsFailure ?? false)
                    }
                }
            }
        }
        Item {
            id: mark

            anchors.right: version.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24

            SymbolImage {
                objectName: "rollbackMark"
                anchors.centerIn: parent
                visible: label.row?.canRollBack ?? false
                name: "arrow.uturn.backward"
                size: 11
                weight: "medium"
                color: AppPalette.accent
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTranslate("Quillmoss", "Rollback available")
            }
            HoverTip {
                enabled: label.row?.canRollBack ?? false
                text: qsTranslate("Quillmoss", "Previous version available")
            }
        }
        RowValueText {
            id: version

            anchors.right: status.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 120
            text: label.row?.installedVersion ?? ""
        }
        StatusCell {
            id: status

            anchors.right: chevron.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: label.statusWidth
            row: label.row
        }
        ChevronCircle {
            id: chevron

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            hovering: label.hovering
            opacity: label.hovering ? 1 : 0

            Behavior on opacity {
                enabled: !Motion.reduceMotion
                NumberAnimation {
                    duration: 150
                    easing.type: Easing.OutCubic
                }
            }
        }
    }

    component StatusCell: Item {
        id: cell

        property InventoryRowPresenter row: null
        readonly property string key: row?.statusKey ?? ""
        // What the cell shows, as words; a version the row reads with the installed one.
        readonly property string spoken: {
            switch (key) {
            case "job":
                return jobStatus.statusText;
            case "data":
                return dataStatus.statusText;
            case "failed":
                return qsTranslate("Quillmoss", "update failed");
            case "updated":
                return qsTranslate("Quillmoss", "updated");
            case "notTracked":
                return supportText.text;
            case "upToDate":
            case "updatesItself":
                return row?.statusText ?? "";
            }
            return "";
        }
        // The first content shows at once; later changes of kind fade.
        property bool settled: false

        implicitHeight: 24

        Component.onCompleted: settled = true
        onKeyChanged: if (settled && !Motion.reduceMotion)
                          fade.restart()

        SequentialAnimation {
            id: fade

            NumberAnimation {
                target: content
                property: "opacity"
                from: 0
                to: 1
                duration: 180
                easing.type: Easing.InOutQuad
            }
        }

        Item {
            id: content

            anchors.fill: parent

            Row {
                anchors.verticalCenter: parent.verticalCenter
                visible: cell.key === "job"
                spacing: Metrics.spacingSmall

                RowUpdateStatus {
                    id: jobStatus

                    anchors.verticalCenter: parent.verticalCenter
                    progress: cell.row?.progress ?? null
                }
                // Without a row the status keeps no job.
                Binding {
                    target: jobStatus
                    property: "job"
                    when: cell.row !== null
                    value: cell.row?.job
                }
                CancelButton {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: cell.row?.canCancel ?? false
                    name: cell.row?.displayName ?? ""
                    onClicked: cell.row.cancel()
                }
            }
            RowDataStatus {
                id: dataStatus

                anchors.verticalCenter: parent.verticalCenter
                visible: cell.key === "data"
                appName: cell.row?.displayName ?? ""
                bundleID: visible ? (cell.row?.appId ?? "") : ""
                progress: cell.row?.progress ?? null
            }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                visible: cell.key === "failed"
                spacing: Metrics.spacingTight

                RowValueText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTranslate("Quillmoss", "update failed")
                    color: AppPalette.alert
                }
                FailureBadge {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: (cell.row?.failureMessage ?? "") !== ""
                    reason: cell.row?.failureMessage ?? ""
                }
            }
            RowValueText {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                visible: cell.key === "updated"
                text: qsTranslate("Quillmoss", "updated")
                color: AppPalette.accent
            }
            T.AbstractButton {
                id: support

                objectName: "supportButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: cell.key === "notTracked"
                implicitWidth: supportText.implicitWidth
                implicitHeight: supportText.implicitHeight
                focusPolicy: Qt.StrongFocus
                Accessible.name: supportText.text
                onClicked: cell.row.askForSupport()

                contentItem: Item {}
                background: FlatButtonStyle {
                    pressed: support.pressed

                    RowValueText {
                        id: supportText

                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTranslate("Quillmoss", "Ask for support ›")
                        color: AppPalette.accent
                    }
                }
            }
            RowValueText {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                visible: cell.key === "behind"
                text: cell.row?.offeredText ?? ""
                color: AppPalette.accent
            }
            RowValueText {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                visible: cell.key === "upToDate" || cell.key === "updatesItself"
                text: cell.row?.statusText ?? ""
            }
        }
    }
}
