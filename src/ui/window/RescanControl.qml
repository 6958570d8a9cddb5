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

    // A known share springs to each new value rather than jumping; it rests at 0 while the share
    // is unknown, so a scan's first known share fills from the outline's start.
    property real springFraction: typeof progress === "number" ? Math.max(0, Math.min(1, progress)) : 0

    Behavior on springFraction {
        enabled: !control.reduceMotion
        NumberAnimation {
            duration: Motion.springMilliseconds(0.5)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.spring(0.5)
        }
    }

    signal rescan

    component LabelText: Text {
        color: AppPalette.inkSecondary
        font.family: "monospace"
        font.pixelSize: Metrics.textSmall
        font.letterSpacing: 0.2
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 10

        Behavior on opacity {
            enabled: !control.reduceMotion
            NumberAnimation {
                duration: Motion.milliseconds(0.15)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.easeOut
            }
        }
    }

    implicitWidth: row.implicitWidth + 16 + 6
    implicitHeight: row.implicitHeight + 12

    Row {
        id: row

        x: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: Metrics.spacingMedium

        // The idle and busy texts cross-fade, so both are laid out and the row takes the width
        // of the one being faded in.
        Item {
            id: label

            anchors.verticalCenter: parent.verticalCenter
            width: control.scanning ? busyText.implicitWidth : stampText.implicitWidth
            height: Math.max(stampText.implicitHeight, busyText.implicitHeight)

            LabelText {
                id: stampText

                objectName: "stampText"
                text: control.stamp
                opacity: control.scanning ? 0 : 1
            }
            LabelText {
                id: busyText

                objectName: "busyText"
                text: control.busyLabel
                opacity: control.scanning ? 1 : 0
            }
        }

        Item {
            id: button

            objectName: "rescanButton"
            width: 28
            height: 28
            enabled: !control.scanning
            Accessible.role: Accessible.Button
            Accessible.name: control.scanning ? control.busyLabel : qsTranslate("Quillmoss", "Check for updates now")
            activeFocusOnTab: true
            Accessible.onPressAction: control.rescan()
            Keys.onSpacePressed: if (enabled) control.rescan()
            Keys.onReturnPressed: if (enabled) control.rescan()

            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: AppPalette.control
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

            FocusRing {
                objectName: "rescanFocusRing"
                focused: button.activeFocus
                inset: -3
                radius: Metrics.radiusAlert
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
        fraction: control.progress === undefined || control.progress === null ? undefined : control.springFraction
        reduceMotion: control.reduceMotion
        trackColor: AppPalette.control
        inkColor: AppPalette.ink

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
