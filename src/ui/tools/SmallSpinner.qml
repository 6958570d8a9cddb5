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

            Rectangle {
                required property int index

                x: (spinner.width - width) / 2
                width: 1.6
                height: spinner.height * 0.28
                radius: width / 2
                color: spinner.color
                opacity: 0.25 + 0.75 * (index / 11)
                transform: Rotation {
                    origin.x: 0.8
                    origin.y: spinner.height / 2
                    angle: index * 30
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
