import Quillmoss.Foundation
import Quillmoss.Tools
import QtQuick
import QtQuick.Templates as T

// What a tool manager's card holds once its presenter has started: the header with the box that
// ticks every row that can be ticked, the title button that collapses the card, its status, the
// install hint, the column titles and the reorder menu; under a rule, the card's body. Every
// rule is the presenter's.
//   card   the ToolManagerCard it fills, whose presenter, columns and order it reads and whose
//          signals it sends
// The width is the card's, less its margins.
Column {
    id: content

    required property ToolManagerCard card
    readonly property ToolCardPresenter presenter: card.presenter

    Item {
        width: parent.width
        height: header.height + (content.presenter.hasBody ? 12 : 0)

        Item {
            id: header

            x: 12
            width: parent.width - 24
            height: Math.max(titleButton.implicitHeight, trailing.height, hint.implicitHeight)

            Item {
                id: leading

                width: content.presenter.leading === "none" ? 0 : 16
                height: 16
                anchors.verticalCenter: parent.verticalCenter

                RowCheckbox {
                    objectName: "selectAll"
                    anchors.centerIn: parent
                    visible: content.presenter.leading === "checkbox"
                    checked: content.presenter.allSelected
                    onClicked: content.presenter.toggleAll()
                }
            }
            T.AbstractButton {
                id: titleButton

                objectName: "titleButton"
                x: leading.width > 0 ? leading.width + 12 : 0
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: title.implicitWidth
                implicitHeight: title.implicitHeight
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: content.presenter.displayName
                Accessible.description: content.presenter.accessibleValue
                // Qt's accessibility has no value for a plain button; the name and the
                // description carry it, and tests read the value here.
                readonly property string accessibleValue: content.presenter.accessibleValue
                onClicked: content.card.toggleCollapsed()

                FlatButtonStyle {
                    anchors.fill: parent
                    pressed: titleButton.pressed

                    Row {
                        id: title

                        spacing: Metrics.spacingSmall

                        Item {
                            width: 12
                            height: 12
                            anchors.verticalCenter: parent.verticalCenter

                            SymbolImage {
                                anchors.centerIn: parent
                                name: content.card.isCollapsed ? "chevron.right" : "chevron.down"
                                size: 10
                                weight: "semibold"
                                color: AppPalette.inkSecondary
                            }
                        }
                        Text {
                            objectName: "managerName"
                            anchors.verticalCenter: parent.verticalCenter
                            text: content.presenter.displayName
                            textFormat: Text.PlainText
                            font: Typography.font(Typography.ArchivoMedium, Metrics.textCallout)
                            color: AppPalette.ink
                        }
                        CountingText {
                            objectName: "statusText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: content.presenter.statusText
                            font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
                            color: AppPalette.inkSecondary
                        }
                    }
                    FocusRing {
                        anchors.fill: parent
                        focused: titleButton.visualFocus
                        radius: Metrics.radiusMenu
                    }
                }
            }
            Text {
                id: hint

                objectName: "installHint"
                x: trailing.x - 12 - width
                anchors.verticalCenter: parent.verticalCenter
                visible: content.presenter.showsInstallHint
                text: qsTranslate("Quillmoss", "Install it, then check again.")
                textFormat: Text.PlainText
                font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
                color: AppPalette.inkSecondary
            }
            Row {
                id: trailing

                x: header.width - width
                anchors.verticalCenter: parent.verticalCenter
                spacing: Metrics.spacingMedium

                SmallCapsLabel {
                    objectName: "installedTitle"
                    width: content.card.colVersion
                    anchors.verticalCenter: parent.verticalCenter
                    visible: content.presenter.showsColumnTitles
                    caption: qsTranslate("Quillmoss", "Installed")
                    color: AppPalette.inkSecondary
                }
                SmallCapsLabel {
                    objectName: "availableTitle"
                    width: content.card.colVersion
                    anchors.verticalCenter: parent.verticalCenter
                    visible: content.presenter.showsColumnTitles
                    caption: qsTranslate("Quillmoss", "Available")
                    color: AppPalette.inkSecondary
                }
                Item {
                    width: content.card.tagWidth
                    height: 1
                    visible: content.presenter.showsColumnTitles
                }
                Item {
                    width: content.presenter.showsColumnTitles ? content.card.actionWidth : menu.width
                    height: menu.height
                    visible: content.card.canReorder || content.presenter.showsColumnTitles

                    ToolCardReorderMenu {
                        id: menu

                        objectName: "reorderMenu"
                        x: parent.width - width
                        visible: content.card.canReorder
                        name: content.presenter.displayName
                        canMoveUp: content.card.canMoveUp
                        canMoveDown: content.card.canMoveDown
                        onMoveUp: content.card.moveUp()
                        onMoveDown: content.card.moveDown()
                    }
                }
            }
        }
    }
    Rule {
        width: parent.width
        visible: content.presenter.hasBody
    }
    // A loader keeps the height of the body it last held; a card without a body takes no room
    // for it. A body is made anew when the card changes to another.
    Loader {
        id: body

        readonly property url view: {
            switch (content.presenter.body) {
            case "rows":
                return "ToolCardRows.qml";
            case "progress":
                return "ToolCardProgress.qml";
            case "failure":
                return "ToolCardFailure.qml";
            default:
                return "ToolCardEverything.qml";
            }
        }

        width: parent.width
        height: item !== null ? (item as Item).implicitHeight : 0
        active: content.presenter.hasBody
        // Also for the first view, which the binding gives as QML sets it up.
        onViewChanged: body.setSource(body.view, {"card": content.card})
    }
}
