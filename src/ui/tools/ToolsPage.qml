// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The Tools page's column: the headline with the check control and the Update button (or the
// run's progress) beside it, the broken-tools notice, the search field, a card per manager that
// is on, what shows when the query matches nothing, and the managers that are off; while none
// is on, the set-up view that offers to turn one on. The question that turns a manager on is
// modal over the window. Every rule is the presenters'; this lays them out.
//   parts          the page's ToolsPageParts, made for this view; the page is empty without it
//   checkControl   the window's check control (stamp, scanning, busyLabel, progress, rescan()),
//                  or null for none
// The width is the host's; the height is its own.
Item {
    id: page

    property QtObject parts: null
    property Component checkControl: null
    readonly property QtObject presenter: parts !== null ? parts.page : null
    readonly property var displayNames: ({
            "homebrew": "Homebrew",
            "npm": "npm",
            "pnpm": "pnpm",
            "uv": "uv"
        })

    function cardOf(manager) {
        const cards = page.presenter !== null ? page.presenter.cards : [];
        for (let i = 0; i < cards.length; ++i) {
            if (cards[i].id === manager)
                return cards[i];
        }
        return null;
    }

    implicitHeight: body.height

    // Nothing shows until the parts are there: every binding below reads them.
    Loader {
        id: body

        width: page.width
        active: page.presenter !== null
        sourceComponent: column
    }
    KeyedRows {
        id: cardKeys
    }
    Connections {
        target: page.presenter

        function onChanged() {
            cardKeys.sync(page.presenter.cards.map(card => card.id));
        }
    }
    ToolEnableConfirmation {
        confirmation: page.parts !== null ? page.parts.confirmation : null
    }

    Component {
        id: column

        Column {
            spacing: 24
            Component.onCompleted: {
                cardKeys.sync(page.presenter.cards.map(card => card.id));
                page.presenter.appeared();
            }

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
                    spacing: 16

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
                        font: Typography.font(Typography.ArchivoRegular, 12)
                        color: Palette.inkSecondary

                        Behavior on opacity {
                            enabled: !Motion.reduceMotion

                            NumberAnimation {
                                duration: Motion.milliseconds(0.18)
                                easing.type: Easing.BezierSpline
                                easing.bezierCurve: Motion.easeOut
                            }
                        }
                    }
                    QMButton {
                        objectName: "updateButton"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: page.presenter.showsUpdateButton
                        kind: "primary"
                        title: page.presenter.updateTitle
                        icon.name: "arrow.down.to.line"
                        enabled: page.presenter.updateEnabled
                        onClicked: page.presenter.update()
                    }
                    QMButton {
                        objectName: "progressButton"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !page.presenter.showsUpdateButton
                        kind: "primary"
                        title: page.presenter.progressTitle
                        progress: page.presenter.progress
                        // The run's progress, not a control: it takes no pointer and no focus.
                        hoverEnabled: false
                        focusPolicy: Qt.NoFocus
                        Accessible.role: Accessible.ProgressBar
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
            spacing: 16

            DropInTransition {
                width: parent.width
                shown: page.presenter.showsBrokenNotice

                BrokenToolsNotice {
                    width: page.width
                    notice: page.parts.notice
                }
            }
            SearchField {
                objectName: "toolSearch"
                width: parent.width
                prompt: page.presenter.searchPrompt
                onTextChanged: page.presenter.query = text
            }
            Column {
                width: parent.width
                spacing: 16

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
                    model: cardKeys.model

                    delegate: DropInTransition {
                        id: entering

                        required property string key
                        readonly property var info: page.cardOf(key)

                        width: parent.width
                        shown: false
                        Component.onCompleted: shown = true

                        ToolManagerCard {
                            objectName: "card_" + entering.key
                            width: page.width
                            parts: page.parts
                            manager: entering.key
                            query: entering.info !== null ? entering.info.query : ""
                            isCollapsed: entering.info !== null && entering.info.isCollapsed
                            canReorder: entering.info !== null && entering.info.canReorder
                            canMoveUp: entering.info !== null && entering.info.canMoveUp
                            canMoveDown: entering.info !== null && entering.info.canMoveDown
                            colVersion: entering.info !== null ? entering.info.colVersion : 106
                            onToggleCollapsed: page.presenter.toggleCollapsed(entering.key)
                            onMoveUp: page.presenter.move(entering.key, -1)
                            onMoveDown: page.presenter.move(entering.key, 1)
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
                spacing: 8

                Repeater {
                    model: page.presenter.offManagers

                    delegate: Row {
                        required property string modelData

                        spacing: 12

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTranslate("Quillmoss", "%1 is off").arg(page.displayNames[modelData])
                            textFormat: Text.PlainText
                            font: Typography.font(Typography.SystemMonospaced, 11, Font.Normal, 0.22)
                            color: Palette.inkSecondary
                        }
                        QMButton {
                            anchors.verticalCenter: parent.verticalCenter
                            kind: "compact"
                            title: qsTranslate("Quillmoss", "Turn on %1").arg(page.displayNames[modelData])
                            onClicked: page.presenter.confirming = modelData
                        }
                    }
                }
                Text {
                    text: qsTranslate("Quillmoss", "Tool updates can't be rolled back automatically.")
                    textFormat: Text.PlainText
                    font: Typography.font(Typography.SystemMonospaced, 11, Font.Normal, 0.22)
                    color: Palette.inkSecondary
                }
            }
        }
    }

    Component {
        id: setUp

        Column {
            spacing: 16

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
                spacing: 12

                Repeater {
                    model: ["homebrew", "npm", "pnpm", "uv"]

                    delegate: QMButton {
                        required property string modelData

                        kind: "secondary"
                        title: qsTranslate("Quillmoss", "Turn on %1").arg(page.displayNames[modelData])
                        onClicked: page.presenter.confirming = modelData
                    }
                }
            }
        }
    }
}
