import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// A link among a headline's facts: its text underlined, the whole text the hit area, with a
// pointing hand over it. Text and underline darken while the pointer is over it.
T.AbstractButton {
    id: link

    // The hand belongs to the link, so leaving it always restores what was there before.
    readonly property int cursorShape: hand.cursorShape

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    font: Typography.font(Typography.ArchivoRegular, Metrics.textCallout)
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Link
    Accessible.name: text

    HoverHandler {
        id: hand

        cursorShape: Qt.PointingHandCursor
    }
    FontMetrics {
        id: metrics

        font: label.font
    }
    Text {
        id: label

        text: link.text
        textFormat: Text.PlainText
        font: link.font
        color: link.hovered ? AppPalette.ink : AppPalette.inkSecondary

        Behavior on color {
            enabled: !Motion.reduceMotion

            ColorAnimation {
                duration: Motion.milliseconds(0.12)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.easeOut
            }
        }
    }
    Rectangle {
        id: underline

        readonly property color ink: link.hovered ? AppPalette.ink : AppPalette.inkFaint

        y: Math.round(label.baselineOffset + metrics.underlinePosition)
        width: label.width
        height: Math.max(1, Math.round(metrics.lineWidth))
        color: Qt.rgba(ink.r, ink.g, ink.b, ink.a * (link.hovered ? 0.6 : 0.7))

        Behavior on color {
            enabled: !Motion.reduceMotion

            ColorAnimation {
                duration: Motion.milliseconds(0.12)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.easeOut
            }
        }
    }
    FocusRing {
        focused: link.visualFocus
        inset: -3
        radius: Metrics.radiusTiny
    }
}
