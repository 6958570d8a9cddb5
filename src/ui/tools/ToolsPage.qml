import Quillmoss.Foundation
import Quillmoss.Pages
import Quillmoss.Tools
import QtQuick

// The Tools page's column: the headline with the check control and the Update button (or the
// run's progress) beside it, the broken-tools notice, the search field, a card per manager that
// is on, what shows when the query matches nothing, and the managers that are off; while none
// is on, the set-up view that offers to turn one on. The question that turns a manager on is
// modal over the window. Every rule is the presenters'; this lays them out.
//   presenter      the page's, over the window's tools, model, defaults, foundation, clipboard
//                  and clock
//   checkControl   the window's check control (stamp, scanning, busyLabel, progress, rescan()),
//                  or null for none
// The width is the host's; the height is its own.
Item {
    id: page

    required property ToolsPagePresenter presenter
    property Component checkControl: null
    implicitHeight: body.height

    // Nothing shows until the presenter has started: every binding below reads it.
    Loader {
        id: body

        width: page.width
        active: page.presenter.ready
        sourceComponent: column
    }
    Loader {
        active: page.presenter.ready
        sourceComponent: ToolEnableConfirmation {
            confirmation: page.presenter.confirmation
        }
    }

    Component {
        id: column

        Column {
            spacing: Metrics.spacingSection
            Component.onCompleted: page.presenter.appeared()

            Item {
                id: heading

                width: page.width
                height: Math.max(hero.implicitHeight, controls.height)

                Hero {
                    id: hero

                    availableWidth: Math.max(0, page.width - (controls.visible ? controls.width + 16 + 24 : 0))
                    lead: qsTranslate("Quillmoss", "Command-line")
                    scribbled: qsTranslate("Quillmoss", "tools.")
                    subline: page.presenter.subline
                }
                Row {
                    id: controls

                    objectName: "toolControls"
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    visible: page.presenter.anyManagerOn
                    spacing: Metrics.spacingLarge

                    Loader {
                        id: check

                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: page.checkControl
                        enabled: page.presenter.checkEnabled
                    }
                    Binding {
                        target: check.item
                        property: "stamp"
                        value: page.presenter.lastReadText
                        when: check.item !== null
                    }
                    Binding {
                        target: check.item
                        property: "scanning"
                        value: page.presenter.checking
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
                        value: page.presenter.checkProgress
                        when: check.item !== null
                    }
                    Connections {
                        target: check.item
                        ignoreUnknownSignals: true

                        function onRescan() {
                            page.presenter.refresh();
                        }
                    }
                    Text {
                        objectName: "busyNote"
                        width: Math.min(implicitWidth, 260)
                        anchors.verticalCenter: parent.verticalCenter
                        visible: opacity > 0
                        opacity: page.presenter.showsUpdateButton && page.presenter.homebrewBusy ? 1 : 0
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
                        readonly property bool showsUpdate: page.presenter.showsUpdateButton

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
                            title: page.presenter.updateTitle
                            icon.name: "arrow.down.to.line"
                            enabled: page.presenter.updateEnabled
                            onClicked: page.presenter.update()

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
                            title: page.presenter.progressTitle
                            progress: page.presenter.progress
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

            Loader {
                width: page.width
                sourceComponent: page.presenter.anyManagerOn ? managers : setUp
            }
        }
    }

    Component {
        id: managers

        Column {
            spacing: Metrics.spacingLarge

            DropInTransition {
                width: parent.width
                shown: page.presenter.showsBrokenNotice

                BrokenToolsNotice {
                    width: page.width
                    notice: page.presenter.notice
                }
            }
            SearchField {
                objectName: "toolSearch"
                width: parent.width
                prompt: page.presenter.searchPrompt
                onTextChanged: page.presenter.query = text
            }
            // A list, not a column, so that a card that goes keeps its place while it leaves: it
            // fades and rises the way it came, and the cards after it move up on the page's
            // spring, as they move when the order changes. The room below eases to the list's
            // new height; the list keeps the height it had until the leaving card is gone, as a
            // list that shrinks drops the card at once.
            Item {
                width: parent.width
                height: cards.contentHeight

                Behavior on height {
                    SpringMotion {
                        response: 0.28
                        reducedSeconds: 0.2
                    }
                }

                ListView {
                    id: cards

                    // Cards fading out, and the height the list had when the first of them began.
                    property int leaving: 0
                    property real heldHeight: 0

                    objectName: "toolCards"
                    width: parent.width
                    height: leaving > 0 ? heldHeight : contentHeight
                    interactive: false
                    spacing: Metrics.spacingLarge
                    model: page.presenter.cards

                    remove: Transition {
                        SpringMotion {
                            property: "presence"
                            to: 0
                            response: 0.28
                            reducedSeconds: 0.2
                        }
                    }
                    displaced: Transition {
                        enabled: !Motion.reduceMotion

                        SpringMotion {
                            property: "y"
                            response: 0.28
                        }
                    }
                    move: Transition {
                        enabled: !Motion.reduceMotion

                        SpringMotion {
                            property: "y"
                            response: 0.28
                        }
                    }

                    delegate: DropInTransition {
                        id: entering

                        required property string manager
                        required property string query
                        required property bool isCollapsed
                        required property bool canReorder
                        required property bool canMoveUp
                        required property bool canMoveDown
                        required property real colVersion
                        // Leaving the list. It is counted out when it is gone, not when its fade
                        // ends: a card removed while another still fades cuts that fade short.
                        property bool goes: false

                        width: ListView.view.width
                        // Under the cards that move up over its place, whichever was made first.
                        z: goes ? -1 : 0
                        shown: false
                        Component.onCompleted: shown = true
                        ListView.onRemove: {
                            if (cards.leaving === 0)
                                cards.heldHeight = cards.height;
                            cards.leaving += 1;
                            goes = true;
                        }
                        Component.onDestruction: if (goes) cards.leaving -= 1

                        ToolManagerCard {
                            objectName: "card_" + entering.manager
                            width: page.width
                            pagePresenter: page.presenter
                            tagWidth: page.presenter.tagColumnWidth
                            actionWidth: page.presenter.actionColumnWidth
                            manager: entering.manager
                            query: entering.query
                            isCollapsed: entering.isCollapsed
                            canReorder: entering.canReorder
                            canMoveUp: entering.canMoveUp
                            canMoveDown: entering.canMoveDown
                            colVersion: entering.colVersion
                            onToggleCollapsed: page.presenter.toggleCollapsed(entering.manager)
                            onMoveUp: page.presenter.move(entering.manager, -1)
                            onMoveDown: page.presenter.move(entering.manager, 1)
                        }
                    }
                }
            }
            EmptyState {
                objectName: "noMatch"
                width: parent.width
                visible: page.presenter.showsNoMatch
                glyph: "search"
                title: page.presenter.noMatchTitle
                body: qsTranslate("Quillmoss", "Only tools with an update waiting are listed here.")
            }
            Column {
                objectName: "footer"
                leftPadding: 8
                spacing: Metrics.spacingSmall

                Repeater {
                    model: page.presenter.offManagers

                    delegate: Row {
                        id: offRow

                        required property string manager
                        required property string displayName

                        spacing: Metrics.spacingMedium

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTranslate("Quillmoss", "%1 is off").arg(offRow.displayName)
                            textFormat: Text.PlainText
                            font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
                            color: AppPalette.inkSecondary
                        }
                        QMButton {
                            anchors.verticalCenter: parent.verticalCenter
                            kind: "compact"
                            title: qsTranslate("Quillmoss", "Turn on %1").arg(offRow.displayName)
                            onClicked: page.presenter.confirming = offRow.manager
                        }
                    }
                }
                Text {
                    text: qsTranslate("Quillmoss", "Tool updates can't be rolled back automatically.")
                    textFormat: Text.PlainText
                    font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
                    color: AppPalette.inkSecondary
                }
            }
        }
    }

    Component {
        id: setUp

        Column {
            spacing: Metrics.spacingLarge

            EmptyState {
                objectName: "setUp"
                width: parent.width
                // The buttons take back part of the room under its text.
                height: implicitHeight - 24
                glyph: "tools"
                title: qsTranslate("Quillmoss", "Keep your tools current too.")
                body: qsTranslate("Quillmoss", "Quillmoss can check Homebrew formulae and command-line casks, and global npm packages. It shows what's behind and never updates them on its own.")
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Metrics.spacingMedium

                Repeater {
                    model: page.presenter.managers

                    delegate: QMButton {
                        id: turnOn

                        required property string manager
                        required property string displayName

                        kind: "secondary"
                        title: qsTranslate("Quillmoss", "Turn on %1").arg(turnOn.displayName)
                        onClicked: page.presenter.confirming = turnOn.manager
                    }
                }
            }
        }
    }
}
