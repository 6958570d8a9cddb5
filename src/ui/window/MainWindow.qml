import Quillmoss.Foundation
import Quillmoss.Window
import QtQuick

// The main window's content: its presenters, declared over the window's context, and its root
// view once every one of them has started.
//   context      what the window is built over (the app's MainWindowContext)
//   updater      the program's own updater, the context's unless given; null where none runs
//   buildsPages  false leaves every page a placeholder and no sheet opens (for the views' own
//                tests, which look at the window alone)
Item {
    id: root

    required property WindowContext context
    property SelfUpdater updater: context.updater
    property bool buildsPages: true
    // The window's presenter, and the root view once it is made; null until then.
    readonly property alias presenter: windowPresenter
    readonly property Item view: sheet.item

    implicitWidth: 1180
    implicitHeight: 744

    SheetViewPresenter {
        id: windowPresenter

        model: root.context.model
        queue: root.context.queue
        shortcuts: root.context.shortcuts
        tools: root.context.tools
        move: root.context.move
        history: root.context.history
        dockTile: root.context.dockTile
        defaults: root.context.defaults
        clock: root.context.clock
        shell: root.context.shell
        notices: root.context.notices
        foundation: root.context.foundation
    }

    SidebarPresenter {
        id: sidebar

        window: windowPresenter
        model: root.context.model
        tools: root.context.tools
        defaults: root.context.defaults
        shell: root.context.shell
        foundation: root.context.foundation
    }

    HeaderPresenter {
        id: header

        window: windowPresenter
        model: root.context.model
        queue: root.context.queue
        foundation: root.context.foundation
        urlHandlers: root.context.urlHandlers
    }

    StatusLinePresenter {
        id: statusLine

        window: windowPresenter
        model: root.context.model
        defaults: root.context.defaults
        shell: root.context.shell
    }

    Loader {
        id: sheet

        // Bindings, so that the view is made at the window's size (see AppLanguageModifier).
        width: root.width
        height: root.height
        active: windowPresenter.ready && sidebar.ready && header.ready && statusLine.ready

        sourceComponent: SheetView {
            presenter: windowPresenter
            sidebarPresenter: sidebar
            headerPresenter: header
            statusLinePresenter: statusLine
            updater: root.updater
            context: root.context
            buildsPages: root.buildsPages
        }
    }
}
