import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The body of the Apps page: the search field over the list of sections and apps, built 14
// rows at a time as the end of the built rows comes into the page's view. The list scrolls with
// the page; each row carries its id as `scrollID`, so the window scrolls to a revealed app.
// Escape clears the selection unless the search field holds text and focus; the focus-search
// action and the window's pending focus put the focus into the field. Without rows, the list's
// empty state stands in their place.
//   list            the InventoryListModel
//   focusOnAppear   the window asked for the field's focus before the list came on screen
//   covered         a sheet lies over the page, and Escape is the sheet's
//   select(appId)   an app was chosen
// The width is the host's; the height is its own.
Item {
    id: view

    property InventoryListModel list: null
    property bool focusOnAppear: false
    property bool covered: false
    readonly property alias searchField: search
    readonly property alias listView: listView

    signal select(string appId)

    implicitWidth: 800
    implicitHeight: listView.y + (empty.shows ? empty.height + 24 : listView.height + sentinel.height + 8)

    Component.onCompleted: {
        if (view.list)
            view.list.loadStoredState();
        if (view.focusOnAppear)
            search.input.forceActiveFocus();
    }

    Connections {
        target: view.list

        function onFocusSearchRequested() {
            search.input.forceActiveFocus();
        }
    }
    Binding {
        target: view.list
        when: view.list !== null
        property: "searchFocused"
        value: search.focused
    }
    Binding {
        target: view.list
        when: view.list !== null
        property: "query"
        value: search.text
    }
    Connections {
        target: view.list

        function onQueryChanged() {
            if (search.text !== view.list.query)
                search.text = view.list.query;
        }
    }
    // A section folding or opening moves the rows it takes or gives on a spring; other
    // changes of the rows (a search, a rescan) show at once.
    Connections {
        target: view.list

        function onFolding() {
            listView.folding = true;
            foldSettled.restart();
        }
    }
    Timer {
        id: foldSettled

        interval: Motion.springMilliseconds(0.25) + 50
        onTriggered: listView.folding = false
    }
    EscapeShortcut {
        enabled: !view.covered && view.list !== null && view.list.escapeClears
        onActivated: view.list.clearSelection()
    }
    SearchField {
        id: search

        objectName: "searchField"
        x: 24
        y: 24
        width: parent.width - 48
        prompt: view.list ? view.list.searchPrompt : ""
    }
    // No rows: why, padded 12 at the sides and 24 below, where the list would be.
    // Made afresh each time the list empties, so that it draws itself in anew.
    ReadyLoader {
        id: empty

        objectName: "inventoryEmpty"
        anchors.top: search.bottom
        anchors.topMargin: 24
        x: 12
        width: parent.width - 24
        readonly property bool shows: view.list !== null && view.list.emptyState !== ""

        ready: true
        view: shows ? Qt.resolvedUrl("InventoryEmptyState.qml") : ""
        properties: ({"list": view.list})
    }
    ListView {
        id: listView

        objectName: "inventoryList"
        anchors.top: search.bottom
        anchors.topMargin: 24
        x: 12
        width: parent.width - 24
        // As tall as its rows: the page scrolls, and every built row exists.
        height: contentHeight
        interactive: false
        model: view.list

        property bool folding: false
        readonly property bool springs: folding && !Motion.reduceMotion
        readonly property Transition foldIn: Transition {
            NumberAnimation {
                property: "opacity"
                from: 0
                to: 1
                duration: Motion.springMilliseconds(0.25)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.spring(0.25)
            }
        }
        readonly property Transition foldOut: Transition {
            NumberAnimation {
                property: "opacity"
                to: 0
                duration: Motion.springMilliseconds(0.25)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.spring(0.25)
            }
        }
        readonly property Transition foldMove: Transition {
            NumberAnimation {
                property: "y"
                duration: Motion.springMilliseconds(0.25)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.spring(0.25)
            }
            // A row interrupted while coming in still ends whole.
            NumberAnimation {
                property: "opacity"
                to: 1
                duration: Motion.springMilliseconds(0.25)
            }
        }

        add: springs ? foldIn : null
        remove: springs ? foldOut : null
        displaced: springs ? foldMove : null
        delegate: InventoryEntry {}
    }
    // The end of the built rows came into the page's view: 14 more.
    PageSentinel {
        id: sentinel

        anchors.top: listView.bottom
        visible: view.list !== null && view.list.hasMore
        onReach: view.list.showMore()
    }
}
