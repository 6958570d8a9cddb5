import Quillmoss.Foundation
import Quillmoss.Pages
import Quillmoss.Tools
import QtQuick

// The Tools page's column: the headline with the check control and the Update button (or the
// run's progress) beside it, then the managers' cards while any is on, else the set-up view that
// offers to turn one on. Tells the presenter once that the page appeared.
//   presenter      the page's ToolsPagePresenter, started
//   checkControl   the window's check control, or null for none
// The width is the page's.
Column {
    id: column

    required property ToolsPagePresenter presenter
    required property Component checkControl

    spacing: Metrics.spacingSection
    Component.onCompleted: column.presenter.appeared()

    Item {
        id: heading

        width: column.width
        height: Math.max(hero.implicitHeight, controls.height)

        Hero {
            id: hero

            availableWidth: Math.max(0, column.width - (controls.visible ? controls.width + 16 + 24 : 0))
            lead: qsTranslate("Quillmoss", "Command-line")
            scribbled: qsTranslate("Quillmoss", "tools.")
            subline: column.presenter.subline
        }
        Row {
            id: controls

            objectName: "toolControls"
            anchors.right: parent.right
            anchors.rightMargin: 16
            visible: column.presenter.anyManagerOn
            spacing: Metrics.spacingLarge

            Loader {
                id: check

                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: column.checkControl
                enabled: column.presenter.checkEnabled
            }
            Binding {
                target: check.item
                property: "stamp"
                value: column.presenter.lastReadText
                when: check.item !== null
            }
            Binding {
                target: check.item
                property: "scanning"
                value: column.presenter.checking
                when: check.item !== null
            }
            Binding {
                target: check.item
                property: "busyLabel"
                value: qsTranslate("Quillmoss", "Checking tools")
                when: check.item !== null
            }
            Binding {
                target: check.item
                property: "progress"
                value: column.presenter.checkProgress
                when: check.item !== null
            }
            Connections {
                target: check.item
                ignoreUnknownSignals: true

                function onRescan() {
                    column.presenter.refresh();
                }
            }
            Text {
                objectName: "busyNote"
                width: Math.min(implicitWidth, 260)
                anchors.verticalCenter: parent.verticalCenter
                visible: opacity > 0
                opacity: column.presenter.showsUpdateButton && column.presenter.homebrewBusy ? 1 : 0
                text: qsTranslate("Quillmoss", "Homebrew is busy with an app update. Try again when it finishes.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignRight
                font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
                color: AppPalette.inkSecondary

                Behavior on opacity {
                    enabled: !Motion.reduceMotion

                    NumberAnimation {
                        duration: Motion.milliseconds(0.18)
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: Motion.easeOut
                    }
                }
            }
            // The Update button and the run's progress take turns: when a run starts or
            // ends, the one fades out as the other fades in and the slot takes the new
            // one's width, on a short ease-out (at once under Reduce Motion).
            Item {
                id: runSlot

                objectName: "runSlot"
                readonly property bool showsUpdate: column.presenter.showsUpdateButton

                anchors.verticalCenter: parent.verticalCenter
                width: showsUpdate ? updateButton.implicitWidth : progressButton.implicitWidth
                height: Math.max(updateButton.implicitHeight, progressButton.implicitHeight)

                component SwapFade: NumberAnimation {
                    duration: Motion.milliseconds(0.18)
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Motion.easeOut
                }

                Behavior on width {
                    enabled: !Motion.reduceMotion

                    SwapFade {}
                }

                QMButton {
                    id: updateButton

                    objectName: "updateButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    opacity: runSlot.showsUpdate ? 1 : 0
                    visible: opacity > 0
                    kind: "primary"
                    title: column.presenter.updateTitle
                    icon.name: "arrow.down.to.line"
                    enabled: column.presenter.updateEnabled
                    onClicked: column.presenter.update()

                    Behavior on opacity {
                        enabled: !Motion.reduceMotion

                        SwapFade {}
                    }
                }
                QMButton {
                    id: progressButton

                    objectName: "progressButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    opacity: runSlot.showsUpdate ? 0 : 1
                    visible: opacity > 0
                    kind: "primary"
                    title: column.presenter.progressTitle
                    progress: column.presenter.progress
                    // The run's progress, not a control: it takes no pointer and no focus.
                    hoverEnabled: false
                    focusPolicy: Qt.NoFocus
                    Accessible.role: Accessible.ProgressBar

                    Behavior on opacity {
                        enabled: !Motion.reduceMotion

                        SwapFade {}
                    }
                }
            }
        }
    }

    // Each made anew whenever managers come on or all go off.
    Loader {
        id: managers

        width: column.width
        active: column.presenter.anyManagerOn
        visible: active
        Component.onCompleted: managers.setSource("ToolManagers.qml", {"presenter": column.presenter})
    }
    Loader {
        id: setUp

        width: column.width
        active: !column.presenter.anyManagerOn
        visible: active
        Component.onCompleted: setUp.setSource("ToolsSetUp.qml", {"presenter": column.presenter})
    }
}
