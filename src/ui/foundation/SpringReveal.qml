import Quillmoss.Foundation
import QtQuick

// Content under a row that opens downwards and closes upwards on a spring, fading in and out as
// it goes; the rows below move with its height. At once under Reduce Motion.
//   open       whether the content shows
//   response   the spring's response in seconds
//   content    the items it holds (its children), laid out at its width
// `openness` is how far it is open, 0 to 1; the content is kept until it has closed.
Item {
    id: reveal

    property bool open: false
    property real response: 0.24
    default property alias content: holder.data
    property real openness: open ? 1 : 0

    implicitHeight: holder.height * openness
    visible: openness > 0
    opacity: openness
    clip: openness < 1

    Behavior on openness {
        SpringMotion {
            response: reveal.response
        }
    }

    Item {
        id: holder

        width: reveal.width
        height: childrenRect.height
    }
}
