import Quillmoss.Foundation
import Quillmoss.Tools
import QtQuick

// The set-up view's button that asks to turn a manager on; it reads the page's presenter from
// its row.
//   manager, displayName   its row
QMButton {
    id: turnOn

    required property string manager
    required property string displayName
    readonly property ToolsPagePresenter presenter: (parent as ToolTurnOnRow)?.presenter ?? null

    kind: "secondary"
    title: qsTranslate("Quillmoss", "Turn on %1").arg(turnOn.displayName)
    onClicked: turnOn.presenter.confirming = turnOn.manager
}
