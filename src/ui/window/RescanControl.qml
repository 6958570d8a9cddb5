// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import Quillmoss.Window
import QtQuick

// When the installed versions were last read, and a round button that reads them again. While a
// scan runs the label says so, the arrow spins, the button takes no clicks and the outline
// shows the scan's progress.
//   stamp        shown while idle
//   scanning     a scan runs
//   busyLabel    shown while scanning
//   progress     0 to 1, or undefined while the total is unknown
//   rescan()     the button's click
Item {
    id: control

    property string stamp
    property bool scanning: false
    property string busyLabel
    property var progress: undefined
    readonly property bool hovering: hover.hovered
    readonly property bool reduceMotion: Motion.reduceMotion

    signal rescan

    implicitWidth: row.implicitWidth + 16 + 6
    implicitHeight: row.implicitHeight + 12

    Row {
        id: row

        x: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Text {
            id: label

            anchors.verticalCenter: parent.verticalCenter
            text: control.scanning ? control.busyLabel : control.stamp
            color: Palette.inkSecondary
            font.family: "monospace"
            font.pixelSize: 12
            font.letterSpacing: 0.2
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
        }

        Item {
            id: button

            objectName: "rescanButton"
            width: 28
            height: 28
            enabled: !control.scanning
            Accessible.role: Accessible.Button
            Accessible.name: control.scanning ? control.busyLabel : qsTr("Check for updates now")
            Accessible.onPressAction: control.rescan()

            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Palette.control
                opacity: control.hovering && !control.scanning ? 0.6 : 0
            }

            SymbolImage {
                id: arrow

                anchors.centerIn: parent
                name: "arrow.clockwise"
                size: 14
                weight: "medium"
                rotation: 0
            }

            HoverHandler {
                id: hover
            }

            TapHandler {
                enabled: button.enabled
                onTapped: control.rescan()
            }
        }
    }

    PillProgress {
        id: outline

        anchors.fill: parent
        visible: opacity > 0
        opacity: control.scanning ? 1 : 0
        fraction: control.progress
        reduceMotion: control.reduceMotion
        trackColor: Palette.control
        inkColor: Palette.ink

        Behavior on opacity {
            NumberAnimation {
                duration: 180
                easing.type: Easing.OutCubic
            }
        }
    }

    // Frames run only while something on screen moves.
    Timer {
        interval: 16
        repeat: true
        running: control.visible && control.scanning && !control.reduceMotion
        onTriggered: {
            const now = Date.now() / 1000;
            arrow.rotation = 360 * ((now / 1.1) - Math.floor(now / 1.1));
            if (outline.animates)
                outline.time = now;
        }
        onRunningChanged: if (!running)
                              arrow.rotation = 0
    }
}
