// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The body of the Apps page: the search field over the list of sections and apps, built 14
// rows at a time. Escape clears the selection unless the search field holds text and focus;
// the focus-search action and the window's pending focus put the focus into the field; a
// reveal scrolls its row to the middle. Without rows, the list's empty state stands in their place.
//   list            the InventoryListModel
//   focusOnAppear   the window asked for the field's focus before the list came on screen
//   select(appId)   an app was chosen
Item {
    id: view

    property QtObject list: null
    property bool focusOnAppear: false
    readonly property alias searchField: search
    readonly property alias listView: listView

    signal select(string appId)

    implicitWidth: 800
    implicitHeight: 600

    // Scrolls the built row `rowId` to the middle; false when it has no built row.
    function reveal(rowId: string): bool {
        const at = view.list ? view.list.indexOf(rowId) : -1;
        if (at < 0)
            return false;
        listView.positionViewAtIndex(at, ListView.Center);
        return true;
    }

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
    EscapeShortcut {
        enabled: view.list !== null && view.list.escapeClears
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
    Loader {
        objectName: "inventoryEmpty"
        anchors.top: search.bottom
        anchors.topMargin: 24
        x: 12
        width: parent.width - 24
        active: view.list !== null && view.list.emptyState !== ""

        sourceComponent: EmptyState {
            title: view.list.emptyTitle
            body: view.list.emptyBody
            glyph: "search"
            actionTitle: view.list.emptyActionTitle
            onActivated: view.list.chooseCategories()
        }
    }
    ListView {
        id: listView

        objectName: "inventoryList"
        anchors.top: search.bottom
        anchors.topMargin: 24
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        x: 12
        width: parent.width - 24
        clip: true
        model: view.list
        boundsBehavior: Flickable.StopAtBounds
        // The end of the built rows came into view: 14 more. Before the rows are laid out
        // the list has no height to be at the end of.
        function reachEnd() {
            if (view.list && view.list.hasMore && contentHeight > 0 && contentY + height >= contentHeight - 1)
                view.list.showMore();
        }

        onContentYChanged: Qt.callLater(reachEnd)
        onContentHeightChanged: Qt.callLater(reachEnd)
        onHeightChanged: Qt.callLater(reachEnd)

        delegate: Loader {
            required property var model

            width: listView.width
            sourceComponent: model.isHeader ? headerRow : appRow

            Component {
                id: headerRow

                InventorySectionHeader {
                    list: view.list
                    section: model
                }
            }
            Component {
                id: appRow

                Column {
                    InventoryRow {
                        width: listView.width
                        row: model.presenter
                        onSelect: view.select(model.appId)
                    }
                    Rule {
                        width: listView.width
                        visible: model.showsRule
                    }
                }
            }
        }
    }
}
