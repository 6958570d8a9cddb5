import Quillmoss.Foundation
import QtQuick

// The small indeterminate progress indicator of a line that waits: twelve spokes turning in
// steps, still under Reduce Motion.
Item {
    id: spinner

    property color color: AppPalette.inkSecondary

    implicitWidth: 14
    implicitHeight: 14
    Accessible.role: Accessible.ProgressBar
    Accessible.name: qsTranslate("Quillmoss", "In progress")

    Item {
        id: wheel

        anchors.fill: parent

        Repeater {
            model: 12
            // The spokes take the spinner's colour as it changes.
            onItemAdded: function (index, item) {
                (item as Rectangle).color = Qt.binding(function () {
                    return spinner.color;
                });
            }

            Rectangle {
                id: spoke

                required property int index

                x: (spoke.parent.width - width) / 2
                width: 1.6
                height: spoke.parent.height * 0.28
                radius: width / 2
                opacity: 0.25 + 0.75 * (spoke.index / 11)
                transform: Rotation {
                    origin.x: 0.8
                    origin.y: spoke.parent.height / 2
                    angle: spoke.index * 30
                }
            }
        }
        RotationAnimation on rotation {
            running: !Motion.reduceMotion && spinner.visible
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
        }
    }
}
