import Quillmoss.Foundation
import Quillmoss.Pages
import Quillmoss.Tools
import QtQuick

// The status cell of a tool row that is queued, being updated or just updated: the state word
// over a bar 82 × 3, trailing-aligned; a new word cross-fades in. Assistive technology hears the
// tool's name and the word as one element.
//   name       the tool's name
//   rowState   "queued", "updating" or "updated"
Column {
    id: cell

    property string name
    property string rowState: "queued"
    readonly property ToolRowStatusPresenter presenter: status

    spacing: Metrics.spacingTight
    Accessible.role: Accessible.StaticText
    Accessible.name: presenter.accessibleName

    ToolRowStatusPresenter {
        id: status

        name: cell.name
        state: cell.rowState
    }

    Text {
        id: word

        anchors.right: parent.right
        text: cell.presenter.word
        textFormat: Text.PlainText
        font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
        color: AppPalette[cell.presenter.ink]
        Accessible.ignored: true

        Behavior on text {
            enabled: !Motion.reduceMotion

            SequentialAnimation {
                NumberAnimation {
                    target: word
                    property: "opacity"
                    to: 0
                    duration: Motion.milliseconds(Motion.crossFadeSeconds / 2)
                }
                PropertyAction {}
                NumberAnimation {
                    target: word
                    property: "opacity"
                    to: 1
                    duration: Motion.milliseconds(Motion.crossFadeSeconds / 2)
                }
            }
        }
    }
    ProgressCapsule {
        anchors.right: parent.right
        width: 82
        height: 3
        track: AppPalette.controlStrong
        fill: AppPalette[cell.presenter.fill]
        fraction: cell.presenter.indeterminate ? undefined : cell.presenter.fraction
        Accessible.ignored: true
    }
}
