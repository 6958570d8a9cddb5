import Quillmoss.Foundation
import Quillmoss.Backups
import Quillmoss.MenuBar
import Quillmoss.Pages
import Quillmoss.Detail
import Quillmoss.Tools
import Quillmoss.Move
import Quillmoss.Window
import QtQuick
import QtQuick.Controls as Controls

// The main window's root view: the sidebar's slot beside the page column on the window glass,
// the banners and cards above the page, the compact bar once the headline has scrolled away,
// the floating stack in the bottom trailing corner, the shortcut toast, the sheets and the
// model's questions.
// Every rule is the presenter's; this lays it out and reports clicks, scrolling and whether the
// window is on screen.
//   presenter            the window's SheetViewPresenter, started
//   sidebarPresenter, headerPresenter, statusLinePresenter
//                        the presenters of the sidebar, the header bar and the status pill,
//                        started
//   updater              the program's own updater, or null where none runs
//   context              what the window is built over, which the pages' and sheets' presenters
//                        are declared over
//   buildsPages          false leaves every page a placeholder and opens no sheet
Item {
    id: root

    required property SheetViewPresenter presenter
    required property SidebarPresenter sidebarPresenter
    required property HeaderPresenter headerPresenter
    required property StatusLinePresenter statusLinePresenter
    property SelfUpdater updater: null
    required property WindowContext context
    // False leaves every page a placeholder and opens no sheet, for tests of the window alone.
    property bool buildsPages: true
    // The pages' presenters read the context's foundation as well.
    readonly property bool pagesHaveFoundation: context.foundation !== null
    // A sheet or question lies over the page: Escape is its alone, as two enabled Escape
    // shortcuts would each leave the key to the other.
    readonly property bool pageCovered: presenter.sheet !== SheetViewPresenter.None
                                        || presenter.questions.showsQuitQuestion
                                        || presenter.questions.showsTakeOver
    readonly property bool onScreen: Window.window !== null && Window.window.visible
    readonly property int layoutMilliseconds: Motion.reduceMotion ? Motion.milliseconds(0.2)
                                                                  : Motion.springMilliseconds(0.28)
    readonly property var layoutCurve: Motion.reduceMotion ? Motion.easeOut : Motion.spring(0.28)
    // How far the page has scrolled from its top.
    readonly property real scrollOffset: scroller.contentY

    implicitWidth: 1180
    implicitHeight: 744

    onOnScreenChanged: presenter.setOnScreen(onScreen)
    onScrollOffsetChanged: presenter.setScrollOffset(scrollOffset)
    Component.onCompleted: presenter.setOnScreen(onScreen)

    Binding {
        target: root.Window.window
        when: root.Window.window !== null
        property: "minimumWidth"
        value: 1180
        restoreMode: Binding.RestoreNone
    }
    Binding {
        target: root.Window.window
        when: root.Window.window !== null
        property: "minimumHeight"
        value: root.presenter.minimumHeight
        restoreMode: Binding.RestoreNone
    }

    AppStorage {
        id: theme

        key: "appTheme"
        defaultValue: "grey"
        allowed: AppTheme.all
        // The column is built for one theme: a new one starts it from the top.
        onValueChanged: scroller.contentY = 0
    }

    // The view of the page `tab`.
    function pageComponent(tab) {
        if (!buildsPages || !pagesHaveFoundation && tab !== SheetTab.Tools)
            return placeholderPage;
        switch (tab) {
        case SheetTab.Apps:
            return appsPage;
        case SheetTab.Updates:
            return updatesPage;
        case SheetTab.Ignored:
            return ignoredPage;
        case SheetTab.Tools:
            return toolsPage;
        case SheetTab.History:
            return historyPage;
        case SheetTab.Backups:
            return context.rollback !== null ? backupsPage : placeholderPage;
        }
        return placeholderPage;
    }

    // Centres the row whose `scrollID` is `id`, when the page shows one.
    function scrollToRow(id, animated, response) {
        const row = findRow(content, id);
        if (!row)
            return;
        const centre = row.mapToItem(scroller.contentItem, 0, row.height / 2).y;
        const target = Math.max(0, Math.min(centre - scroller.height / 2, scroller.contentHeight - scroller.height));
        scrollMotion.stop();
        if (!animated) {
            scroller.contentY = target;
            return;
        }
        scrollMotion.to = target;
        scrollMotion.duration = Motion.springMilliseconds(response);
        scrollMotion.easing.bezierCurve = Motion.spring(response);
        scrollMotion.start();
    }

    function findRow(item, id) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i];
            // The pages kept out of sight have rows of their own.
            if (child.pageShown === false)
                continue;
            if (child.scrollID === id)
                return child;
            const found = findRow(child, id);
            if (found)
                return found;
        }
        return null;
    }

    Connections {
        target: root.presenter

        function onScrollRequested(id, animated, response) {
            root.scrollToRow(id, animated, response);
        }
    }

    WindowGlass {
        anchors.fill: parent
        minimumTint: 0
    }

    Sidebar {
        id: sidebar

        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        presenter: root.sidebarPresenter
        window: root.presenter
        updater: root.updater
    }

    PageGround {
        id: column

        anchors.left: sidebar.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        theme: theme.value
        floating: true

        Flickable {
            id: scroller

            objectName: "pageScroller"
            anchors.fill: parent
            contentWidth: width
            contentHeight: content.y + content.height + 72
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Controls.ScrollBar.vertical: Controls.ScrollBar {
                policy: Controls.ScrollBar.AsNeeded
            }

            NumberAnimation {
                id: scrollMotion

                target: scroller
                property: "contentY"
                easing.type: Easing.BezierSpline
            }

            Column {
                id: content

                x: 32
                y: 28
                width: scroller.width - 64
                spacing: Metrics.spacingSection

                move: Transition {
                    NumberAnimation {
                        property: "y"
                        duration: root.layoutMilliseconds
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: root.layoutCurve
                    }
                }

                DropInTransition {
                    width: content.width
                    shown: root.presenter.showsPermissionBanner

                    PermissionSetupBanner {
                        width: content.width
                        onOpenSetup: root.presenter.openPermissionSetup()
                        onDismiss: root.presenter.dismissPermissionBanner()
                    }
                }
                DropInTransition {
                    width: content.width
                    shown: root.presenter.showsResultSharingCard

                    ResultSharingCard {
                        width: content.width
                        onAnswered: share => root.presenter.answerResultSharing(share)
                    }
                }
                DropInTransition {
                    width: content.width
                    shown: root.presenter.showsImportCard

                    MacUpdaterImportCard {
                        width: content.width
                        count: root.presenter.importCount
                        onAnswered: bringOver => root.presenter.answerMacUpdaterImport(bringOver)
                    }
                }
                DropInTransition {
                    width: content.width
                    shown: root.presenter.showsRollback

                    Rectangle {
                        width: content.width
                        height: rollback.implicitHeight + 40
                        radius: Metrics.radiusCard
                        color: AppPalette.surface
                        border.width: 1
                        border.color: AppPalette.border

                        RollbackProgressView {
                            id: rollback

                            x: 24
                            y: 20
                            width: parent.width - 48
                            appName: root.presenter.rollbackAppName
                            bundleID: root.presenter.rollbackBundleID
                            undoing: root.presenter.rollbackUndoing
                            progress: root.context.progress
                        }
                    }
                }
                Item {
                    width: content.width
                    height: pages.height

                    // Only the page shown is made at the start; each other page, with its
                    // presenters, the first time it shows, and kept after: going back to a page
                    // is instant and finds it as it was left. A column lays out only the one shown.
                    Column {
                        id: pages

                        width: parent.width

                        Repeater {
                            model: root.presenter.pages

                            Loader {
                                required property windowPage row
                                readonly property bool pageShown: root.presenter.tab === row.tab

                                objectName: row.view
                                width: pages.width
                                visible: pageShown
                                active: false
                                sourceComponent: root.pageComponent(row.tab)
                                onPageShownChanged: if (pageShown) active = true
                                Component.onCompleted: active = pageShown
                            }
                        }
                    }
                    // The Apps and Updates pages carry the header bar at the end of their headline;
                    // the History page has its own controls there, the Backups page its storage totals.
                    Loader {
                        anchors.right: parent.right
                        anchors.rightMargin: -16
                        active: root.presenter.compactBarHasTrailing && !root.buildsPages
                        sourceComponent: HeaderBar {
                            presenter: root.headerPresenter
                        }
                    }
                }
            }
        }

        DropInTransition {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            shown: root.presenter.scrolledPastHero

            CompactPageBar {
                width: parent.width
                title: root.presenter.compactBarTitle

                Loader {
                    active: root.presenter.compactBarHasTrailing
                    sourceComponent: HeaderBar {
                        presenter: root.headerPresenter
                    }
                }
            }
        }

        // The move pill, the completion toast and the status pill, top to bottom.
        Column {
            anchors.right: parent.right
            anchors.rightMargin: 32
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24
            spacing: Metrics.spacingSmall

            move: Transition {
                NumberAnimation {
                    property: "y"
                    duration: Motion.reduceMotion ? 0 : Motion.springMilliseconds(0.3)
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Motion.spring(0.3)
                }
            }

            FloatingNote {
                shown: root.presenter.showsMovePill && !root.buildsPages
                text: "MoveProgressPill"
            }
            // The move import's pill, made anew each time it comes back. It comes up from the
            // bottom edge fading in, and leaves the way it came before it goes.
            Loader {
                id: pillSlot

                readonly property bool wanted: root.buildsPages && root.presenter.showsMovePill
                // 0 gone, 1 in place.
                property real presence: 0

                anchors.right: parent.right
                active: wanted || presence > 0
                onWantedChanged: presence = wanted ? 1 : 0
                Component.onCompleted: presence = wanted ? 1 : 0

                Behavior on presence {
                    SpringMotion {
                        response: 0.28
                        reducedSeconds: 0.2
                    }
                }

                sourceComponent: Item {
                    implicitWidth: pill.implicitWidth
                    implicitHeight: pill.implicitHeight

                    MoveProgressPill {
                        id: pill

                        objectName: "moveProgressPill"
                        y: 24 * (1 - pillSlot.presence)
                        width: implicitWidth
                        height: implicitHeight
                        opacity: Math.min(1, pillSlot.presence)
                        presenter: pillPresenter.ready ? pillPresenter : null

                        MoveProgressPillPresenter {
                            id: pillPresenter

                            move: root.context.move
                            shell: root.context.shell
                        }
                    }
                }
            }
            Loader {
                anchors.right: parent.right
                active: root.buildsPages
                sourceComponent: DropInTransition {
                    width: toast.width
                    shown: toast.presenter !== null && toast.presenter.shows

                    CompletionToast {
                        id: toast

                        presenter: toastPresenter.ready ? toastPresenter : null

                        CompletionToastPresenter {
                            id: toastPresenter

                            model: root.context.model
                        }
                    }
                }
            }
            StatusPill {
                anchors.right: parent.right
                presenter: root.statusLinePresenter
            }
        }
    }

    // The shortcut toast, bottom centre over the whole window.
    ShortcutToastHost {
        id: shortcutToast

        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        shortcuts: root.presenter.shortcuts
    }

    // The window's sheets, each modal over the window while its condition holds; What's New is
    // a window of its own, which the app presents.
    ModalSheet {
        shown: root.presenter.detailOpen && !root.buildsPages
        title: root.presenter.detailName
        name: "AppDetailView"
        onClosed: root.presenter.closeDetail()
    }
    // The detail sheet starts afresh at every opening: its view and presenter go with it.
    Loader {
        objectName: "detailSheet"
        anchors.fill: parent
        z: 10
        active: root.presenter.detailOpen && root.buildsPages
        sourceComponent: detailSheet
    }
    ModalSheet {
        shown: root.presenter.sheet === SheetViewPresenter.Report && !root.buildsPages
        title: root.presenter.reportName
        name: "ReportIssueView"
        onClosed: root.presenter.closeReport()
    }
    // The problem report, made anew for each app reported.
    Loader {
        anchors.fill: parent
        z: 10
        active: root.buildsPages && root.presenter.reportOpen
        sourceComponent: ModalLayer {
            onEscaped: report.dismiss()

            ReportIssueView {
                id: report

                objectName: "reportSheet"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: 40
                width: implicitWidth
                height: implicitHeight
                focus: true
                presenter: reportPresenter.ready && reportPresenter.reporting ? reportPresenter : null
                onDismissed: root.presenter.closeReport()

                ReportSheetPresenter {
                    id: reportPresenter

                    model: root.context.model
                    history: root.context.history
                    http: root.context.http
                    system: root.context.system
                }
            }
        }
    }
    ModalSheet {
        shown: root.presenter.sheet === SheetViewPresenter.MoveImport && !root.buildsPages
        title: qsTranslate("Quillmoss", "Move to a new Mac")
        name: "MoveImportView"
        onClosed: root.presenter.closeMoveImport()
    }
    // The move import's sheet; closing it by any means leaves a running import going.
    Loader {
        anchors.fill: parent
        z: 10
        active: root.buildsPages && root.presenter.sheet === SheetViewPresenter.MoveImport
        sourceComponent: ModalLayer {
            MoveImportView {
                id: moveImport

                objectName: "moveImportSheet"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: 40
                width: implicitWidth
                height: Math.min(implicitHeight, parent.height - 40)
                focus: true
                presenter: importPresenter.ready ? importPresenter : null

                MoveImportPresenter {
                    id: importPresenter

                    move: root.context.move
                    model: root.context.model
                    shell: root.context.shell
                    feeds: root.context.feeds
                    appStoreLookup: root.context.appStoreLookup
                    urls: root.context.urls
                    applications: root.context.applications
                }
            }
            onEscaped: root.presenter.closeMoveImport()
        }
    }

    // The model's two questions, over the sheets.
    QuestionDialog {
        readonly property QuestionPresenter questions: root.presenter.questions

        objectName: "quitQuestion"
        shown: questions.showsQuitQuestion
        title: questions.quitTitle
        message: questions.quitMessage
        defaultLabel: qsTranslate("Quillmoss", "Quit and Update")
        otherLabel: questions.quitLaterLabel
        cancelLabel: qsTranslate("Quillmoss", "Cancel")
        toggleLabel: questions.dontAskAgainLabel
        toggleChecked: questions.dontAskAgain
        onToggled: checked => questions.dontAskAgain = checked
        onAnswered: choice => questions.answerQuit(choice)
        onClosed: questions.closeQuit()
    }
    QuestionDialog {
        readonly property QuestionPresenter questions: root.presenter.questions

        objectName: "takeOverQuestion"
        shown: questions.showsTakeOver
        title: questions.takeOverTitle
        message: questions.takeOverMessage
        defaultLabel: qsTranslate("Quillmoss", "Let Homebrew manage it")
        cancelLabel: qsTranslate("Quillmoss", "Not now")
        onAnswered: choice => questions.answerTakeOver(choice === 0)
        onClosed: questions.closeTakeOver()
    }

    Component {
        id: placeholderPage

        PlaceholderPage {
            title: root.presenter.page.title
            name: root.presenter.page.view
        }
    }

    Component {
        id: updatesPage

        UpdatesPage {
            id: updates

            presenter: updatesPresenter
            trailing: headerBar

            // Lets go of the picked updates while the page shows.
            EscapeShortcut {
                enabled: root.presenter.tab === SheetTab.Updates && root.presenter.selection.length > 0
                         && !root.pageCovered
                onActivated: root.presenter.clearUpdateSelection()
            }

            UpdatesPagePresenter {
                id: updatesPresenter

                model: root.context.model
                queue: root.context.queue
                history: root.context.history
                clock: root.context.clock
                defaults: root.context.defaults
                progress: root.context.progress
                foundation: root.context.foundation
                window: root.presenter
            }
        }
    }

    Component {
        id: appsPage

        InventoryPage {
            id: apps

            presenter: appsPresenter
            trailing: headerBar
            // The sheets lie in this window, over the page: Escape must reach them alone.
            covered: root.pageCovered || !apps.visible
            focusOnAppear: root.presenter.takeSearchFocus()
            onSelect: appId => root.presenter.showDetailOfId(appId)

            InventoryPagePresenter {
                id: appsPresenter

                model: root.context.model
                defaults: root.context.defaults
                progress: root.context.progress
                shell: root.context.shell
                window: root.presenter
                notices: root.context.notices
                backups: root.context.backups
            }
        }
    }

    Component {
        id: ignoredPage

        IgnoredPage {
            id: ignored

            presenter: ignoredPresenter
            onSelect: appId => root.presenter.showDetailOfId(appId)
            onGoToApps: root.presenter.goToApps()

            IgnoredPagePresenter {
                id: ignoredPresenter

                model: root.context.model
                window: root.presenter
            }
        }
    }

    Component {
        id: toolsPage

        ToolsPage {
            presenter: toolsPresenter
            checkControl: toolsCheck

            ToolsPagePresenter {
                id: toolsPresenter

                tools: root.context.tools
                model: root.context.model
                defaults: root.context.defaults
                foundation: root.context.foundation
                clipboard: root.context.clipboard
                clock: root.context.clock
            }
        }
    }

    // The Tools page sets what it shows and hears its click.
    Component {
        id: toolsCheck

        RescanControl {
            objectName: "toolsCheckControl"
        }
    }

    Component {
        id: detailSheet

        ModalLayer {
            onEscaped: detailView.close()

            AppDetailView {
                id: detailView

                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: 40
                // Both at once: the actions start once the sheet's presenter has.
                presenter: actionsPresenter.ready ? detailPresenter : null
                actions: actionsPresenter.ready ? actionsPresenter : null
                covered: root.presenter.reportOpen

                DetailPresenter {
                    id: detailPresenter

                    window: root.presenter
                    model: root.context.model
                    history: root.context.history
                    clock: root.context.clock
                    queue: root.context.queue
                    progress: root.context.progress
                    backupState: root.context.backupState
                    backups: root.context.backups
                    apps: root.context.apps
                }
                DetailActionsPresenter {
                    id: actionsPresenter

                    detail: detailPresenter
                    queue: root.context.queue
                    defaults: root.context.defaults
                    urls: root.context.urls
                    rollback: root.context.rollback
                    backups: root.context.backups
                }
            }
        }
    }

    Component {
        id: historyPage

        HistoryPage {
            id: history

            presenter: historyPresenter

            HistoryPagePresenter {
                id: historyPresenter

                model: root.context.model
                history: root.context.history
                clock: root.context.clock
                tools: root.context.tools
                window: root.presenter
                backups: root.context.backups
                apps: root.context.apps
            }
        }
    }

    Component {
        id: backupsPage

        BackupsPage {
            id: backups

            presenter: backupsPresenter
            totals: Component {
                BackupsTotals {
                    presenter: backups.presenter.totals
                }
            }
            emptyState: Component {
                BackupsEmpty {
                    off: !backups.presenter.setup.keepPrevious
                    setup: backups.presenter.setup
                    // Made anew at each opening, so each review measures anew.
                    reviewSheet: Component {
                        DataBackupReview {
                            id: review

                            objectName: "dataReview"
                            presenter: reviewPresenter.ready ? reviewPresenter : null

                            DataBackupReviewPresenter {
                                id: reviewPresenter

                                model: root.context.model
                                rollback: root.context.rollback
                            }
                        }
                    }
                }
            }
            returnedRow: Component {
                ReturnedAppCard {
                    presenter: backups.presenter
                    groupId: parent !== null && parent.groupId !== undefined ? parent.groupId : ""
                }
            }

            BackupsPagePresenter {
                id: backupsPresenter

                model: root.context.model
                defaults: root.context.defaults
                clock: root.context.clock
                shell: root.context.shell
                rollback: root.context.rollback
                progress: root.context.progress
                backupState: root.context.backupState
                sizes: root.context.sizes
            }
        }
    }

    Component {
        id: headerBar

        HeaderBar {
            presenter: root.headerPresenter
        }
    }
}
