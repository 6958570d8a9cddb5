import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// One app of the Ignored page's card, ruled off from the next. It lies in the card's list, and
// answers to the card's presenter and column.
Column {
    id: entry

    required property int index
    required property string appId
    required property string name
    required property string bundleId
    required property string iconPath
    required property string installedVersion
    // The list it lies in is the card's column of rows. A property of the card's type would make
    // the two files need each other before either is made, so each part is read on its own.
    readonly property IgnoredPagePresenter presenter: (parent?.parent as IgnoredCard)?.presenter ?? null
    readonly property IgnoredColumn column: (parent?.parent as IgnoredCard)?.column ?? null

    width: parent?.width ?? 0

    // A hairline between each row and the one before it.
    Rule {
        width: entry.width
        visible: entry.index > 0
    }
    IgnoredRow {
        width: entry.width
        name: entry.name
        bundleId: entry.bundleId
        iconPath: entry.iconPath
        installedVersion: entry.installedVersion
        // Read for its change: the presenter's one notice covers the selection.
        isSelected: {
            void entry.presenter?.allSelected;
            return entry.presenter?.isSelected(entry.appId) ?? false;
        }
        onToggle: entry.presenter?.toggle(entry.appId)
        onSelect: entry.column?.select(entry.appId)
        onRestore: entry.presenter?.restore(entry.appId)
    }
}
