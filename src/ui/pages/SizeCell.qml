import Quillmoss.Foundation
import QtQuick

// The download size of an update row, right-aligned: the size when the update lists one; while
// a scan runs and none is known, a faint capsule that pulses between 0.14 and 0.34 opacity
// (still at 0.28 under Reduce Motion); otherwise "not listed", with a tip saying why. Each face
// fades in and out over 0.25 s.
Item {
    id: cell

    property string text
    property bool checking: false
    // "size", "placeholder" or "notListed".
    readonly property string face: text !== "" ? "size" : checking ? "placeholder" : "notListed"
    readonly property alias placeholder: placeholder

    implicitWidth: 72
    implicitHeight: size.implicitHeight

    MonoValueText {
        id: size

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, cell.width)
        text: cell.text
        color: AppPalette.inkSecondary
        horizontalAlignment: Text.AlignRight
        opacity: cell.face === "size" ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            enabled: !Motion.reduceMotion
            NumberAnimation {
                duration: Motion.milliseconds(0.25)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.easeOut
            }
        }
    }

    Item {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 6
        opacity: cell.face === "placeholder" ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            enabled: !Motion.reduceMotion
            NumberAnimation {
                duration: Motion.milliseconds(0.25)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.easeOut
            }
        }

        Rectangle {
            id: placeholder

            // The pulse below starts it at 0.14 whenever the placeholder shows.
            property real pulse

            anchors.fill: parent
            radius: height / 2
            color: AppPalette.inkFaint
            opacity: Motion.reduceMotion ? 0.28 : pulse
            Accessible.ignored: true

            SequentialAnimation on pulse {
                running: cell.face === "placeholder" && !Motion.reduceMotion
                loops: Animation.Infinite

                NumberAnimation {
                    from: 0.14
                    to: 0.34
                    duration: Motion.milliseconds(0.9)
                    easing.type: Easing.InOutQuad
                }
                NumberAnimation {
                    from: 0.34
                    to: 0.14
                    duration: Motion.milliseconds(0.9)
                    easing.type: Easing.InOutQuad
                }
            }
        }
    }

    MonoValueText {
        id: notListed

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, cell.width)
        text: qsTranslate("Quillmoss", "not listed")
        color: AppPalette.inkFaint
        horizontalAlignment: Text.AlignRight
        opacity: cell.face === "notListed" ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            enabled: !Motion.reduceMotion
            NumberAnimation {
                duration: Motion.milliseconds(0.25)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.easeOut
            }
        }

        HoverTip {
            text: qsTranslate("Quillmoss", "This update doesn’t publish its download size.")
        }
    }
}
