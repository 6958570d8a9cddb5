import Quillmoss.Foundation
import Quillmoss.Backups
import QtQuick

// The data-backup review in the gallery: reviewing the sample Mac with an app turned off,
// choosing with one app chosen, large apps on a nearly full volume, and one still measuring.
Rectangle {
    id: sheet

    required property QtObject reviewing
    required property QtObject choosing
    required property QtObject large
    required property QtObject measuring
    readonly property bool ready: reviewing.canTurnOn && choosing.canTurnOn && large.canTurnOn
                                  && measuring.measured === 1

    width: 24 + 560 + 24 + 560 + 24
    height: 24 + 560 + 24 + 560 + 24
    color: AppPalette.control

    Grid {
        x: 24
        y: 24
        columns: 2
        spacing: Metrics.spacingSection

        DataBackupReview {
            presenter: sheet.reviewing
        }
        DataBackupReview {
            presenter: sheet.choosing
        }
        DataBackupReview {
            presenter: sheet.large
        }
        DataBackupReview {
            presenter: sheet.measuring
        }
    }
}
