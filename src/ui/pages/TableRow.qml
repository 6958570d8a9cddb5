import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import QtQuick.Templates as T

// One row of the table of pending updates, drawn from its TableRowPresenter (`presenter`): the
// check box, the app's icon, name and source, both versions, the size, the action cell and the
// chevron to the detail. A click anywhere else on the row opens the detail (the presenter's
// select); the inner controls take their own clicks. A right click offers the app's automatic
// updates and the problem report. Names, versions and messages are plain text.
Item {
    id: row

    property TableRowPresenter presenter: null
    property real installedWidth: 106
    property real availableWidth: 106
    property real sizeWidth: 72
    property real actionWidth: 104
    property bool showSize: true
    // Follows the pointer; a preview may set it.
    property bool hovering: hover.hovered
    readonly property bool chevronShown: hovering || chevron.activeFocus
    readonly property alias checkbox: checkbox
    readonly property alias chevron: chevron
    readonly property alias menu: menu
    readonly property color ground: presenter?.highlighted ? AppPalette.accentWash
                                                           : hovering ? AppPalette.hover : "transparent"

    implicitWidth: 720
    implicitHeight: content.implicitHeight + 20

    // One element for assistive tools, read as the row reads; its controls stay inside it.
    Accessible.role: Accessible.Row
    Accessible.name: RowSpeech.spoken([presenter?.name ?? "", RowSpeech.versionChange(presenter?.installedVersion ?? "",
                                                                                     presenter?.offeredVersion ?? ""),
                                       action.spokenStatus])
    Accessible.description: action.actionCase === "failure" ? RowSpeech.spoken([qsTranslate("Quillmoss", "update failed"),
                                                                               presenter?.failureMessage ?? ""]) : ""
    Accessible.selectable: presenter?.selectable ?? false
    Accessible.selected: presenter?.isSelected ?? false

    HoverHandler {
        id: hover
    }

    Rectangle {
        anchors.fill: parent
        radius: Metrics.radiusRow
        color: row.ground
    }

    // Under the controls, so a click they take never reaches it.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton)
                menu.popup();
            else
                row.presenter?.select();
        }
    }

    RowLayout {
        id: content

        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: Metrics.spacingMedium

        Item {
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16

            RowCheckbox {
                id: checkbox

                visible: row.presenter?.selectable ?? false
                checked: row.presenter?.isSelected ?? false
                name: row.presenter?.name ?? ""
                onClicked: row.presenter?.toggle()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Metrics.spacingLarge

            AppIcon {
                path: row.presenter?.appPath ?? ""
                size: 40
            }

            ColumnLayout {
                id: names

                Layout.fillWidth: true
                spacing: 3

                Row {
                    id: nameLine

                    Layout.fillWidth: true
                    spacing: Metrics.spacingSmall

                    Text {
                        id: name

                        objectName: "name"
                        width: Math.min(implicitWidth, Math.max(0, names.width - extras.width - nameLine.spacing))
                        text: row.presenter?.name ?? ""
                        textFormat: Text.PlainText
                        font: Typography.font(Typography.ArchivoMedium, Metrics.textCallout)
                        color: AppPalette.ink
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }

                    Row {
                        id: extras

                        anchors.verticalCenter: name.verticalCenter
                        spacing: Metrics.spacingSmall

                        PasswordHint {
                            visible: row.presenter?.showsPasswordHint ?? false
                        }
                        Repeater {
                            model: row.presenter?.factTags ?? null

                            TagCapsule {
                                required property factTag row

                                text: row.text
                                help: row.help
                            }
                        }
                        WaitBadge {
                            visible: reason !== ""
                            reason: row.presenter?.waitNote ?? ""
                        }
                    }
                }

                Text {
                    id: secondLine

                    objectName: "secondLine"
                    readonly property bool failure: row.presenter?.secondLineIsFailure ?? false

                    Layout.fillWidth: true
                    text: row.presenter?.secondLine ?? ""
                    textFormat: Text.PlainText
                    font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
                    color: failure ? AppPalette.alert : AppPalette.inkSecondary
                    elide: Text.ElideRight
                    maximumLineCount: 1

                    HoverTip {
                        enabled: !secondLine.failure
                        text: row.presenter?.bundleID ?? ""
                    }
                }
            }
        }

        MonoValueText {
            Layout.preferredWidth: row.installedWidth
            text: row.presenter?.installedVersion ?? ""
            color: AppPalette.inkSecondary
        }

        ChangedVersion {
            Layout.preferredWidth: row.availableWidth
            installed: row.presenter?.installedVersion ?? ""
            offered: row.presenter?.offeredVersion ?? ""
        }

        SizeCell {
            visible: row.showSize
            Layout.preferredWidth: row.sizeWidth
            text: row.presenter?.sizeText ?? ""
            checking: row.presenter?.sizeChecking ?? false
        }

        TableRowAction {
            id: action

            Layout.preferredWidth: row.actionWidth
            Layout.preferredHeight: implicitHeight
            presenter: row.presenter
        }

        T.AbstractButton {
            id: chevron

            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            // Keyboard focus only: a click opens the detail and leaves no chevron behind.
            focusPolicy: Qt.TabFocus
            opacity: row.chevronShown ? 1 : 0
            Accessible.role: Accessible.Button
            Accessible.name: row.presenter?.chevronLabel ?? ""
            onClicked: row.presenter?.select()

            Behavior on opacity {
                enabled: !Motion.reduceMotion
                NumberAnimation {
                    duration: Motion.milliseconds(0.12)
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Motion.easeOut
                }
            }

            FlatButtonStyle {
                anchors.fill: parent
                pressed: chevron.pressed

                ChevronCircle {
                    anchors.fill: parent
                    hovering: row.hovering
                }
            }
            FocusRing {
                focused: chevron.activeFocus
                inset: -3
                radius: Metrics.radiusToast
            }
        }
    }

    Controls.Menu {
        id: menu

        Controls.MenuItem {
            text: row.presenter?.automaticMenuText ?? ""
            visible: text !== ""
            height: visible ? implicitHeight : 0
            onTriggered: row.presenter?.toggleAutomatic()
        }
        Controls.MenuItem {
            text: qsTranslate("Quillmoss", "Report a problem…")
            onTriggered: row.presenter?.reportProblem()
        }
    }
}
