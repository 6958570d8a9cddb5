import Quillmoss.Foundation
import Quillmoss.Tools
import QtQuick

// A tool manager's card body of rows: the tools that match the page's query, a rule between
// each two. Its cells read the card from it.
//   card   the ToolManagerCard it is the body of
Column {
    id: rows

    required property ToolManagerCard card

    objectName: "rows"

    // Rows come and go fading; the others move to their new places on a spring.
    add: Transition {
        enabled: !Motion.reduceMotion

        NumberAnimation {
            property: "opacity"
            from: 0
            to: 1
            duration: Motion.springMilliseconds(0.28)
        }
    }
    move: Transition {
        enabled: !Motion.reduceMotion

        NumberAnimation {
            property: "y"
            duration: Motion.springMilliseconds(0.28)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.spring(0.28)
        }
    }

    Repeater {
        model: rows.card.presenter.rows
        delegate: ToolCardRowCell {}
    }
}
