import Quillmoss.Foundation
import Quillmoss.MenuBar
import Quillmoss.Settings
import QtQuick

// The report's question of what went wrong: one radio per kind, the chosen one on.
//   presenter   the sheet's ReportSheetPresenter
Column {
    id: kinds

    required property ReportSheetPresenter presenter

    spacing: Metrics.spacingSmall

    Text {
        text: qsTranslate("Quillmoss", "What went wrong?")
        font: Typography.font(Typography.ArchivoMedium, Metrics.textLarge)
        color: AppPalette.ink
    }
    Repeater {
        model: kinds.presenter !== null ? kinds.presenter.kinds : []

        Radio {
            id: radio

            required property reportKindChoice row
            // The question the repeater lays this radio in.
            readonly property ReportKinds owner: parent as ReportKinds

            label: qsTranslate("Quillmoss", row.label)
            checked: owner.presenter.kind === row.value
            onClicked: radio.owner.presenter.kind = radio.row.value
        }
    }
}
