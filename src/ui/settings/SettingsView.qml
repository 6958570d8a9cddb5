import Quillmoss.Foundation
import Quillmoss.Settings
import Quillmoss.Window
import QtQuick
import QtQuick.Controls as C

// The Settings window, 580 by 640: the search bar and the close button, the tab strip (hidden
// during a search), and a rounded card that scrolls the blocks of the chosen tab, or of every
// tab that matches the search, then the no-match text or, on About, the footer. The card starts
// from the top whenever the tab changes or a search starts or ends; a new query within a search
// eases blocks in and out instead, and the tab strip's room closes and opens with the search
// (all at once under Reduce Motion). Ctrl+F focuses the search and Ctrl+W closes the window.
//   presenter            the SettingsWindowPresenter
//   content              the SettingsContentPresenter of the blocks' contents
//   shortcuts            the ShortcutCenter, whose toast shows over the bottom
//   feedbackForm         the address of the file of what "Send feedback" holds
//   feedbackProperties   its first properties
//   dataReview           the data-backup review the "Backups" block opens over the window
Item {
    id: view

    property SettingsWindowPresenter presenter: null
    property SettingsContentPresenter content: null
    property ShortcutCenter shortcuts: null
    property url feedbackForm
    property var feedbackProperties: ({})
    property Component dataReview: null
    readonly property SettingsState settings: presenter !== null ? presenter.state : null
    readonly property bool searchMode: presenter !== null && presenter.searchMode
    readonly property alias searchField: searchField
    readonly property alias card: card
    readonly property alias flickable: flickable

    signal closeRequested()

    implicitWidth: 580
    implicitHeight: 640

    function scrollTo(id, animated) {
        const index = presenter.sectionIndex(id);
        const item = index >= 0 ? blocks.sections.itemAt(index) : null;
        if (item === null || !item.visible)
            return;
        const target = Math.max(0, Math.min(item.y, flickable.contentHeight - flickable.height));
        scroll.stop();
        if (animated) {
            scroll.to = target;
            scroll.start();
        } else {
            flickable.contentY = target;
        }
    }

    function close() {
        view.closeRequested();
        if (view.Window.window !== null)
            view.Window.window.close();
    }

    Component.onCompleted: {
        if (presenter !== null) {
            presenter.readNotificationPermission();
            presenter.revealFocusedSection();
        }
    }

    Connections {
        target: view.presenter

        function onScrollRequested(id, animated) {
            view.scrollTo(id, animated);
        }
        function onFocusSearchRequested() {
            searchField.input.forceActiveFocus();
        }
        function onScrollIdentityChanged() {
            scroll.stop();
            flickable.contentY = 0;
        }
    }
    Connections {
        target: view.Window.window

        function onVisibleChanged() {
            if (view.Window.window.visible && view.presenter !== null)
                view.presenter.readNotificationPermission();
        }
    }
    Shortcut {
        sequence: "Ctrl+F"
        onActivated: view.presenter !== null ? view.presenter.focusSearch() : searchField.input.forceActiveFocus()
    }
    Shortcut {
        sequence: "Ctrl+W"
        onActivated: view.close()
    }

    WindowGlass {
        anchors.fill: parent
        minimumTint: 0
    }

    Column {
        id: header

        width: parent.width
        bottomPadding: 8

        Row {
            x: 32
            topPadding: 24
            bottomPadding: 8
            spacing: 12

            SettingsSearchField {
                id: searchField

                width: view.width - 32 - 16 - 12 - close.width
                text: view.settings !== null ? view.settings.searchText : ""
                onEdited: text => {
                    if (view.settings !== null)
                        view.settings.searchText = text;
                }
                onCleared: if (view.presenter !== null) view.presenter.clearSearch()
                onEscaped: if (view.presenter !== null) view.presenter.clearSearchText()
                onFocusedChanged: if (view.settings !== null) view.settings.searchFocused = focused
            }
            CloseButton {
                id: close

                anchors.verticalCenter: searchField.verticalCenter
                onClicked: view.close()
            }
        }
        Item {
            id: tabStrip

            width: parent.width
            height: view.searchMode ? 0 : tabRow.height + 16
            opacity: view.searchMode ? 0 : 1
            visible: opacity > 0
            clip: true

            Behavior on opacity {
                enabled: !Motion.reduceMotion

                NumberAnimation {
                    duration: Motion.milliseconds(0.18)
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Motion.easeOut
                }
            }
            // The card below rises and falls with it.
            Behavior on height {
                enabled: !Motion.reduceMotion

                NumberAnimation {
                    duration: Motion.milliseconds(0.18)
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Motion.easeOut
                }
            }

            SettingsTabRow {
                id: tabRow

                x: 24
                y: 4
                settings: view.settings
                tabWidth: (view.width - 48 - 5 * 4) / 6
            }
        }
    }

    Rectangle {
        id: card

        readonly property string theme: view.settings !== null ? view.settings.theme : "grey"

        x: 10
        y: header.height
        width: parent.width - 20
        height: parent.height - y - 10
        radius: Metrics.radiusCard
        color: theme === "grey" ? AppPalette.canvas : AppTheme.background(theme, Appearance.dark)
        clip: true

        Flickable {
            id: flickable

            anchors.fill: parent
            contentWidth: width
            contentHeight: list.height
            boundsBehavior: Flickable.StopAtBounds
            C.ScrollBar.vertical: C.ScrollBar {}

            NumberAnimation {
                id: scroll

                target: flickable
                property: "contentY"
                duration: Motion.springMilliseconds(0.3)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.spring(0.3)
            }

            Column {
                id: list

                width: flickable.width

                SettingsBlocks {
                    id: blocks

                    width: list.width
                    presenter: view.presenter
                    contents: blockContents
                }
                Column {
                    height: implicitHeight * noMatchPresence.value
                    opacity: noMatchPresence.value
                    visible: noMatchPresence.value > 0
                    clip: noMatchPresence.value < 1
                    x: 32
                    width: list.width - 64
                    topPadding: 24
                    bottomPadding: 24
                    spacing: 8

                    ListPresence {
                        id: noMatchPresence

                        present: view.presenter !== null && view.presenter.showsNoMatch
                        animated: view.presenter !== null && view.presenter.animatesSections
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: view.presenter !== null ? view.presenter.noMatchTitle : ""
                        color: AppPalette.ink
                        font: Typography.font(Typography.ArchivoMedium, 15)
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: qsTranslate("Quillmoss", "Try a word from a setting's name, like “beta”, “login” or “dark”.")
                        color: AppPalette.inkSecondary
                        font: Typography.font(Typography.ArchivoRegular, 12)
                    }
                }
                SettingsFooter {
                    visible: view.presenter !== null && view.presenter.showsFooter
                    width: list.width
                    content: view.content
                    onWhatsNew: if (view.presenter !== null) view.presenter.openWhatsNew()
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "transparent"
            border.width: 1
            border.color: AppPalette.canvasEdge
        }
    }

    SettingsContents {
        id: blockContents

        presenter: view.presenter
        content: view.content
        feedbackForm: view.feedbackForm
        feedbackProperties: view.feedbackProperties
        dataReview: view.dataReview
    }

    SettingsAlerts {
        settings: view.settings
        general: view.content !== null ? view.content.generalSettings : null
        ignored: view.content !== null ? view.content.ignoredApps : null
        content: view.content
    }

    ShortcutToastHost {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        shortcuts: view.shortcuts
    }
}
