import Quillmoss.Foundation
import Quillmoss.Pages
import Quillmoss.Tools
import QtQuick
import QtQuick.Templates as T

// One tool manager's card: a header with the box that ticks every row that can be ticked, the
// title button that collapses the card, its status, the install hint, the column titles and the
// reorder menu; under a rule, the rows that match the page's query, or the check's progress, its
// failure with "Try again", or the word that nothing is behind. Every rule is the presenter's.
//   pagePresenter  the page's ToolsPagePresenter: the tools, model, clipboard and clock the
//                  card is built over
//   manager        the manager's raw value
//   query          the page's search text
//   isCollapsed, canReorder, canMoveUp, canMoveDown   as the page decides
//   colVersion     each version column
//   tagWidth, actionWidth   the tag and action columns every card shares
//   toggleCollapsed(), moveUp(), moveDown()           for the page to answer
// The width is the page's.
Rectangle {
    id: card

    required property ToolsPagePresenter pagePresenter
    property string manager: "homebrew"
    property string query
    property bool isCollapsed: false
    property bool canReorder: false
    property bool canMoveUp: false
    property bool canMoveDown: false
    property real colVersion: 106
    property real tagWidth: 72
    property real actionWidth: 104
    readonly property ToolCardPresenter presenter: cardPresenter

    signal toggleCollapsed
    signal moveUp
    signal moveDown

    implicitWidth: 760
    implicitHeight: content.item !== null ? (content.item as Item).implicitHeight + 2 * presenter.verticalPadding : 0
    radius: Metrics.radiusCard
    color: AppPalette.surface
    border.width: 1
    border.color: AppPalette.border

    ToolCardPresenter {
        id: cardPresenter

        tools: card.pagePresenter.tools
        model: card.pagePresenter.model
        manager: card.manager
        query: card.query
        isCollapsed: card.isCollapsed
    }

    Loader {
        id: content

        x: 12
        y: item !== null ? card.presenter.verticalPadding : 0
        width: card.width - 24
        // Every binding of the card reads its presenter, which starts once QML has set it up.
        active: cardPresenter.ready
        sourceComponent: column
    }

    Component {
        id: column

        Column {
            Item {
                width: parent.width
                height: header.height + (card.presenter.hasBody ? 12 : 0)

                Item {
                    id: header

                    x: 12
                    width: parent.width - 24
                    height: Math.max(titleButton.implicitHeight, trailing.height, hint.implicitHeight)

                    Item {
                        id: leading

                        width: card.presenter.leading === "none" ? 0 : 16
                        height: 16
                        anchors.verticalCenter: parent.verticalCenter

                        RowCheckbox {
                            objectName: "selectAll"
                            anchors.centerIn: parent
                            visible: card.presenter.leading === "checkbox"
                            checked: card.presenter.allSelected
                            onClicked: card.presenter.toggleAll()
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
                        Accessible.name: card.presenter.displayName
                        Accessible.description: card.presenter.accessibleValue
                        // Qt's accessibility has no value for a plain button; the name and the
                        // description carry it, and tests read the value here.
                        readonly property string accessibleValue: card.presenter.accessibleValue
                        onClicked: card.toggleCollapsed()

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
                                        name: card.isCollapsed ? "chevron.right" : "chevron.down"
                                        size: 10
                                        weight: "semibold"
                                        color: AppPalette.inkSecondary
                                    }
                                }
                                Text {
                                    objectName: "managerName"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: card.presenter.displayName
                                    textFormat: Text.PlainText
                                    font: Typography.font(Typography.ArchivoMedium, Metrics.textCallout)
                                    color: AppPalette.ink
                                }
                                CountingText {
                                    objectName: "statusText"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: card.presenter.statusText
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
                        visible: card.presenter.showsInstallHint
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
                            width: card.colVersion
                            anchors.verticalCenter: parent.verticalCenter
                            visible: card.presenter.showsColumnTitles
                            caption: qsTranslate("Quillmoss", "Installed")
                            color: AppPalette.inkSecondary
                        }
                        SmallCapsLabel {
                            objectName: "availableTitle"
                            width: card.colVersion
                            anchors.verticalCenter: parent.verticalCenter
                            visible: card.presenter.showsColumnTitles
                            caption: qsTranslate("Quillmoss", "Available")
                            color: AppPalette.inkSecondary
                        }
                        Item {
                            width: card.tagWidth
                            height: 1
                            visible: card.presenter.showsColumnTitles
                        }
                        Item {
                            width: card.presenter.showsColumnTitles ? card.actionWidth : menu.width
                            height: menu.height
                            visible: card.canReorder || card.presenter.showsColumnTitles

                            ToolCardReorderMenu {
                                id: menu

                                objectName: "reorderMenu"
                                x: parent.width - width
                                visible: card.canReorder
                                name: card.presenter.displayName
                                canMoveUp: card.canMoveUp
                                canMoveDown: card.canMoveDown
                                onMoveUp: card.moveUp()
                                onMoveDown: card.moveDown()
                            }
                        }
                    }
                }
            }
            Rule {
                width: parent.width
                visible: card.presenter.hasBody
            }
            Loader {
                width: parent.width
                // A loader keeps the height of the body it last held; a card without a body
                // takes no room for it.
                height: item !== null ? (item as Item).implicitHeight : 0
                active: card.presenter.hasBody
                sourceComponent: {
                    switch (card.presenter.body) {
                    case "rows":
                        return rowsBody;
                    case "progress":
                        return progressBody;
                    case "failure":
                        return failureBody;
                    default:
                        return everythingBody;
                    }
                }
            }
        }
    }

    Component {
        id: rowsBody

        Column {
            objectName: "rows"

            // Rows come and go fading; the others move to their new places on a spring.
            add: Transition {
                enabled: !Motion.reduceMotion

                NumberAnimation {
                    property: "opacity"
                    from: 0
                    to: 1
                    duration: Motion.springMilliseconds(0.28)
                }
            }
            move: Transition {
                enabled: !Motion.reduceMotion

                NumberAnimation {
                    property: "y"
                    duration: Motion.springMilliseconds(0.28)
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Motion.spring(0.28)
                }
            }

            Repeater {
                model: card.presenter.rows

                delegate: Column {
                    id: rowCell

                    required property ToolRowPresenter row
                    required property int index

                    width: parent.width

                    Rule {
                        width: rowCell.width
                        visible: rowCell.index > 0
                    }
                    ToolRow {
                        width: rowCell.width
                        presenter: rowCell.row
                        clipboard: card.pagePresenter.clipboard
                        clock: card.pagePresenter.clock
                        versionWidth: card.colVersion
                        tagWidth: card.tagWidth
                        actionWidth: card.actionWidth
                    }
                }
            }
        }
    }
    Component {
        id: progressBody

        Item {
            implicitHeight: progressLine.height + 16

            Row {
                id: progressLine

                x: 12
                y: 16
                spacing: Metrics.spacingSmall

                SmallSpinner {
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    objectName: "progressText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.presenter.progressText
                    textFormat: Text.PlainText
                    font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
                    color: AppPalette.inkSecondary
                }
            }
        }
    }
    Component {
        id: failureBody

        Item {
            implicitHeight: Math.max(failureText.implicitHeight + 16, tryAgain.height + 16)

            Text {
                id: failureText

                objectName: "failureText"
                x: 12
                y: 16
                width: tryAgain.x - 12 - x
                text: card.presenter.failureText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Typography.font(Typography.ArchivoRegular, Metrics.textBody)
                color: AppPalette.inkSecondary
            }
            QMButton {
                id: tryAgain

                objectName: "tryAgainButton"
                x: parent.width - 12 - width
                y: 16 + (failureText.implicitHeight - height) / 2
                kind: "ghost"
                title: qsTranslate("Quillmoss", "Try again")
                onClicked: card.presenter.retry()
            }
        }
    }
    Component {
        id: everythingBody

        Item {
            implicitHeight: message.implicitHeight + 16

            Text {
                id: message

                objectName: "everythingText"
                x: 12
                y: 16
                width: parent.width - 24
                text: card.presenter.everythingText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Typography.font(Typography.ArchivoRegular, Metrics.textBody)
                color: AppPalette.inkSecondary
            }
        }
    }
}
