import Quillmoss.Pages
import QtQml.Models
import QtQuick
import QtQuick.Controls as Controls

// The History page's menu of how long history is kept: a checkable item for each choice, the
// kept one checked. Its items answer to the presenter through it.
//   presenter   the page's HistoryPagePresenter, started
Controls.Menu {
    id: retentionMenu

    required property HistoryPagePresenter presenter

    Instantiator {
        model: retentionMenu.presenter.retentionItems

        delegate: Controls.MenuItem {
            id: item

            required property retentionChoice row
            required property int index

            text: item.row.label
            checked: item.row.checked
            checkable: true
            // A click toggles the box on its own; the store's answer decides.
            onRowChanged: checked = item.row.checked
            onTriggered: (item.menu as RetentionMenu)?.presenter.setRetentionIndex(item.index)
        }
        onObjectAdded: (index, object) => retentionMenu.insertItem(index, object)
        onObjectRemoved: (index, object) => retentionMenu.removeItem(object)
    }
}
