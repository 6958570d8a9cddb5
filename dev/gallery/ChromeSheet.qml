import Quillmoss.Foundation
import Quillmoss.Pages
import Quillmoss.Window
import QtQuick

// The chrome sheet of the gallery: the main window's sidebar expanded and collapsed, its header
// bar idle, scanning and updating, and both faces of its status pill, over the sample Mac's
// model after one scan (the busy faces over a second copy caught scanning with updates queued),
// with the notice of the newer Quillmoss its feed offers.
Rectangle {
    id: sheet

    required property var parts

    width: 1180
    height: 744
    color: AppPalette.canvas

    component Caption: Text {
        textFormat: Text.PlainText
        font: Typography.font(Typography.SystemMonospaced, Metrics.textMini, Font.Normal, 0.2)
        color: AppPalette.inkFaint
    }

    WindowGlass {
        id: glass

        width: 236 + 76 + 1
        height: sheet.height
        minimumTint: 0

        Row {
            height: parent.height

            Sidebar {
                height: parent.height
                presenter: sheet.parts.expandedSidebar
                window: sheet.parts.expanded
                updater: sheet.parts.updater ?? null
            }
            Rectangle {
                width: 1
                height: parent.height
                color: AppPalette.hairline
            }
            Sidebar {
                height: parent.height
                presenter: sheet.parts.collapsedSidebar
                window: sheet.parts.collapsed
                updater: sheet.parts.updater ?? null
            }
        }
    }

    Column {
        x: glass.width + 32
        y: 32
        width: sheet.width - x - 32
        spacing: Metrics.spacingLoose

        SmallCapsLabel {
            caption: "Header bar"
        }
        Repeater {
            model: [
                {"note": "idle, on Updates", "header": sheet.parts.idleHeader},
                {"note": "scanning at 40 %, on Apps", "header": sheet.parts.scanningHeader},
                {"note": "updating, three queued", "header": sheet.parts.updatingHeader}
            ]

            Rectangle {
                required property var modelData

                width: parent.width
                height: 72
                radius: Metrics.radiusAlert
                color: AppPalette.surface
                border.width: 1
                border.color: AppPalette.border

                Caption {
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    text: parent.modelData.note
                }
                HeaderBar {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    presenter: parent.modelData.header
                }
            }
        }

        Item {
            width: 1
            height: 12
        }
        SmallCapsLabel {
            caption: "Status pill"
        }
        Repeater {
            model: [
                {"note": "scanning while updates install", "pill": sheet.parts.workingPill},
                {"note": "two apps picked, one of them ignored", "pill": sheet.parts.selectingPill}
            ]

            Rectangle {
                required property var modelData

                width: parent.width
                height: 88
                radius: Metrics.radiusAlert
                color: AppPalette.canvas
                border.width: 1
                border.color: AppPalette.border

                Caption {
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    text: parent.modelData.note
                }
                StatusPill {
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    presenter: parent.modelData.pill
                }
            }
        }
    }
}
