import Quillmoss.Foundation
import Quillmoss.MenuBar
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Templates as T

// The pending updates of the panel: four rows, or all of them on request (scrolling past 8),
// the link that switches, the queue's progress while it runs, and the one action that fits.
//   panel   the MenuBarPanelPresenter
Column {
    id: section

    required property MenuBarPanelPresenter panel
    readonly property string action: panel ? panel.actionRow : ""
    readonly property alias rows: list

    spacing: 0

    ListView {
        id: list

        objectName: "pendingRows"
        width: section.width
        height: section.panel && section.panel.rowsScroll ? 320 : contentHeight
        clip: section.panel !== null && section.panel.rowsScroll
        interactive: section.panel !== null && section.panel.rowsScroll
        boundsBehavior: Flickable.StopAtBounds
        model: section.panel ? section.panel.rows : null

        delegate: PanelUpdateRow {
            required property PanelUpdateRowPresenter row

            width: ListView.view.width
            presenter: row
        }
        Controls.ScrollBar.vertical: Controls.ScrollBar {
            policy: list.interactive ? Controls.ScrollBar.AsNeeded : Controls.ScrollBar.AlwaysOff
        }
    }
    T.AbstractButton {
        id: toggle

        objectName: "moreToggle"
        width: section.width
        visible: section.panel !== null && section.panel.showsToggle
        implicitHeight: toggleLabel.implicitHeight + 8
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: toggleText.text
        onClicked: section.panel.toggleShowsAll()

        contentItem: Item {}
        // A child rather than the background: the label in it has ids the button reads.
        TextLinkButtonStyle {
            id: link

            anchors.fill: parent

            pressed: toggle.pressed
            hovering: toggle.hovered
            focused: toggle.visualFocus

            Row {
                id: toggleLabel

                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: Metrics.spacingTight

                Text {
                    id: toggleText

                    anchors.verticalCenter: parent.verticalCenter
                    text: section.panel ? section.panel.toggleText : ""
                    textFormat: Text.PlainText
                    font: Typography.font(Typography.ArchivoMedium, Metrics.textSmall)
                    color: link.color
                }
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: section.panel && section.panel.showsAll ? "chevron.up" : "chevron.down"
                    size: 9
                    weight: "semibold"
                    color: link.color
                }
            }
        }
    }
    Item {
        width: section.width
        height: visible ? progress.implicitHeight + 12 : 0
        visible: section.panel !== null && section.panel.isBusy

        InstallProgress {
            id: progress

            y: 12
            width: parent.width
            presenter: section.panel ? section.panel.installProgress : null
        }
    }
    Item {
        width: section.width
        height: visible ? actionContent.height + 12 : 0
        visible: section.action !== ""

        Item {
            id: actionContent

            y: 12
            width: parent.width
            height: section.action === "rollback" ? rollbackText.implicitHeight
                  : section.action === "appStore" ? appStore.implicitHeight : updateButton.implicitHeight

            Text {
                id: rollbackText

                visible: section.action === "rollback"
                text: section.panel ? section.panel.rollbackText : ""
                textFormat: Text.PlainText
                font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
                color: AppPalette.inkSecondary
            }
            QMButton {
                objectName: "continueButton"
                width: parent.width
                visible: section.action === "continue"
                title: qsTranslate("Quillmoss", "Continue")
                kind: "primary"
                mayShrink: false
                onClicked: section.panel.continueInstalls()
            }
            QMButton {
                id: updateButton

                objectName: "updateAllButton"
                width: parent.width
                visible: section.action === "update"
                title: section.panel ? section.panel.updateButtonTitle : ""
                kind: "primary"
                icon.name: "arrow.down.to.line"
                minWidth: 0
                mayShrink: false
                onClicked: section.panel.updateAll()
            }
            QMButton {
                id: appStore

                objectName: "appStoreButton"
                visible: section.action === "appStore"
                title: qsTranslate("Quillmoss", "Open the App Store")
                kind: "secondary"
                mayShrink: false
                onClicked: section.panel.updateAll()
            }
        }
    }
}
