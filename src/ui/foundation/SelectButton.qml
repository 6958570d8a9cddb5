import Quillmoss.Foundation
import QtQuick

// The lime "Select" / "Done" button of a page with a selection mode. While `selecting` and
// `count` is above 0 a badge after the title shows the count in plain digits; it fades in
// from 0.6 of its size and out the same way.
SquircleButton {
    id: button

    property bool selecting: false
    property int count: 0
    readonly property string title: selecting ? qsTranslate("Quillmoss", "Done") : qsTranslate("Quillmoss", "Select")
    readonly property bool showsBadge: selecting && count > 0

    fill: AppPalette.accentFill
    textColor: AppPalette.onAccent
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: selecting ? qsTranslate("Quillmoss", "%1 selected").arg(count) : ""

    Text {
        objectName: "selectTitle"
        anchors.verticalCenter: parent.verticalCenter
        text: button.title
        color: button.textColor
        font: Typography.font(Typography.ArchivoMedium, Metrics.textBody)
        Accessible.ignored: true
    }
    Rectangle {
        id: badge

        objectName: "selectBadge"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(20, digits.implicitWidth + 10)
        height: Math.max(18, digits.implicitHeight)
        radius: Metrics.radiusCheck
        color: AppPalette.onAccent
        // Kept in the row while it fades, so the button shrinks once it is gone.
        visible: opacity > 0
        opacity: button.showsBadge ? 1 : 0
        scale: button.showsBadge ? 1 : 0.6

        Behavior on opacity {
            enabled: !Motion.reduceMotion

            NumberAnimation {
                duration: Motion.springMilliseconds(0.2)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.spring(0.2)
            }
        }
        Behavior on scale {
            enabled: !Motion.reduceMotion

            NumberAnimation {
                duration: Motion.springMilliseconds(0.2)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.spring(0.2)
            }
        }

        RollingCount {
            id: digits

            objectName: "selectCount"
            anchors.centerIn: parent
            // Plain digits: no grouping separator in any language.
            text: String(button.count)
            color: AppPalette.accentFill
            font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.DemiBold)
            duration: Motion.springMilliseconds(0.2)
            curve: Motion.spring(0.2)
            Accessible.ignored: true
        }
    }
}
