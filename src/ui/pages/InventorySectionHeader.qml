import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick
import QtQuick.Templates as T

// The head of one section of the Apps page's list: the box that selects every app of the
// section, the title with its count (a button that folds the section where it can fold), the
// reorder menu shown under the pointer, and the section's note while it is open.
//   list      the InventoryListModel, which does what the header asks
//   section   the header row's roles: status, title, note, count, collapsible, collapsed,
//             first, ticked, canMoveUp, canMoveDown, showsRule
Item {
    id: header

    property InventoryListModel list: null
    property var section: ({})
    readonly property bool hovering: hover.hovered

    implicitWidth: 760
    implicitHeight: column.implicitHeight + column.y + 12

    HoverHandler {
        id: hover
    }
    Column {
        id: column

        x: 12
        y: header.section.first ? 0 : 24
        width: parent.width - 24
        spacing: Metrics.spacingSmall

        Item {
            width: parent.width
            height: Math.max(box.height, reorder.height)

            RowCheckbox {
                id: box

                objectName: "sectionBox"
                anchors.verticalCenter: parent.verticalCenter
                checked: header.section.ticked ?? false
                Accessible.name: qsTranslate("Quillmoss", "Select every app in ") + (header.section.title ?? "")
                onClicked: if (header.list)
                               header.list.toggleSectionSelection(header.section.status)
            }
            T.AbstractButton {
                id: fold

                objectName: "foldButton"
                anchors.left: box.right
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: fold.contentItem.implicitWidth
                implicitHeight: fold.contentItem.implicitHeight
                enabled: header.section.collapsible ?? false
                focusPolicy: enabled ? Qt.StrongFocus : Qt.NoFocus
                Accessible.name: (header.section.title ?? "") + qsTranslate("Quillmoss", " section")
                Accessible.description: header.section.collapsed ? qsTranslate("Quillmoss", "collapsed")
                                                                 : qsTranslate("Quillmoss", "expanded")
                onClicked: if (header.list)
                               header.list.toggleCollapsed(header.section.status)

                contentItem: Row {
                    spacing: Metrics.spacingSmall

                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: fold.enabled
                        name: "chevron.right"
                        size: 10
                        weight: "semibold"
                        color: AppPalette.inkSecondary
                        rotation: header.section.collapsed ? 0 : 90

                        Behavior on rotation {
                            enabled: !Motion.reduceMotion
                            NumberAnimation {
                                duration: Motion.springMilliseconds(0.25)
                                easing.type: Easing.OutCubic
                            }
                        }
                    }
                    SmallCapsLabel {
                        anchors.verticalCenter: parent.verticalCenter
                        caption: header.section.title ?? ""
                    }
                    // The count rises into place when it changes.
                    CountingText {
                        objectName: "sectionCount"
                        anchors.verticalCenter: parent.verticalCenter
                        text: String(header.section.count ?? 0)
                        font: Typography.smallCaps
                        color: AppPalette.inkFaint
                    }
                }
                background: FlatButtonStyle {
                    pressed: fold.pressed
                }
            }
            SectionReorderMenu {
                id: reorder

                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                canMoveUp: header.section.canMoveUp ?? false
                canMoveDown: header.section.canMoveDown ?? false
                opacity: header.hovering ? 1 : 0
                onMoveUp: header.list.moveSection(header.section.status, -1)
                onMoveDown: header.list.moveSection(header.section.status, 1)
                onReset: header.list.resetSectionOrder()

                Behavior on opacity {
                    enabled: !Motion.reduceMotion
                    NumberAnimation {
                        duration: 150
                        easing.type: Easing.OutCubic
                    }
                }
            }
        }
        Text {
            width: parent.width
            leftPadding: 32
            visible: text !== ""
            text: header.section.note ?? ""
            wrapMode: Text.Wrap
            color: AppPalette.inkSecondary
            font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
        }
    }
    Rule {
        anchors.bottom: parent.bottom
        width: parent.width
        visible: header.section.showsRule ?? false
    }
}
