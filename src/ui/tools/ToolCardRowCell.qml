import Quillmoss.Foundation
import Quillmoss.Tools
import QtQuick

// One row of a tool manager's card, under a rule unless it is the first, in the columns of the
// card it reads from its body. The body is gone while the row is taken down.
//   row, index   its row
Column {
    id: rowCell

    required property ToolRowPresenter row
    required property int index
    readonly property ToolManagerCard card: (parent as ToolCardRows)?.card ?? null

    width: parent.width

    Rule {
        width: rowCell.width
        visible: rowCell.index > 0
    }
    ToolRow {
        width: rowCell.width
        presenter: rowCell.row
        clipboard: rowCell.card?.pagePresenter.clipboard ?? null
        clock: rowCell.card?.pagePresenter.clock ?? null
        versionWidth: rowCell.card?.colVersion ?? 0
        tagWidth: rowCell.card?.tagWidth ?? 0
        actionWidth: rowCell.card?.actionWidth ?? 0
    }
}
