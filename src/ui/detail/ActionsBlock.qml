import Quillmoss.Foundation
import Quillmoss.Pages
import Quillmoss.Settings
import Quillmoss.Detail
import QtQuick
import QtQuick.Templates as T

// The detail sheet's lower block: the action bar wrapping onto further lines when narrow, the
// data-backup column, and a row with the report link and the Auto-update switch.
Column {
    id: block

    property DetailActionsPresenter actions: null
    property string autoUpdateNote

    spacing: Metrics.spacingSection

    ActionBar {
        width: block.width
        actions: block.actions
    }
    DataBackupColumn {
        width: block.width
        actions: block.actions
    }
    Item {
        width: block.width
        implicitHeight: Math.max(24, autoUpdate.implicitHeight)

        T.AbstractButton {
            id: report

            objectName: "reportLink"
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 24
            implicitHeight: 24
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTranslate("Quillmoss", "Report a problem")
            onClicked: block.actions.openReport()

            TextLinkButtonStyle {
                id: reportStyle

                anchors.fill: parent
                pressed: report.pressed
                hovering: report.hovered
                focused: report.visualFocus
                rest: AppPalette.inkSecondary
                hover: AppPalette.ink
                ringRadius: Metrics.radiusTiny

                SymbolImage {
                    anchors.centerIn: parent
                    name: "exclamationmark.bubble"
                    size: 13
                    weight: "medium"
                    color: reportStyle.color
                }
            }
            HoverTip {
                text: qsTranslate("Quillmoss", "Report a problem")
            }
        }
        Toggle34 {
            id: autoUpdate

            objectName: "autoUpdateSwitch"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: block.actions !== null && block.actions.showsAutoUpdate
            label: qsTranslate("Quillmoss", "Auto-update")
            info: block.autoUpdateNote
            isOn: block.actions !== null && block.actions.autoUpdateOn
            onToggled: value => block.actions.autoUpdateOn = value
        }
    }
}
