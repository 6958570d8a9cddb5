import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// The capsule that says a newer version of the program is out; its click asks the updater to
// show it. Compact, it is the arrow alone and the text becomes its hover tip.
//   version   the available version, shown as the updater reported it
//   enabled   false while the updater cannot check; the notice then takes no clicks
//   compact   the arrow alone
T.AbstractButton {
    id: notice

    property string version
    property bool compact: false
    // Follows the pointer; a preview may set it.
    property bool hovering: hovered
    readonly property bool reduceMotion: Motion.reduceMotion
    readonly property string readyText: qsTranslate("Quillmoss", "Update to %1").arg(version)
    readonly property string helpText: qsTranslate("Quillmoss", "Quillmoss %1 is available. Show what's new and install.").arg(version)
    readonly property real leadingPadding: compact ? 7 : 8
    readonly property real trailingPadding: compact ? 7 : 10
    // The hover fill's share, animated as the pointer comes and goes.
    property real hoverLevel: hovering ? 1 : 0

    implicitWidth: leadingPadding + row.implicitWidth + trailingPadding
    implicitHeight: 26
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: qsTranslate("Quillmoss", "Quillmoss %1 is available. Show update.").arg(version)
    Accessible.description: helpText

    Behavior on hoverLevel {
        NumberAnimation {
            duration: notice.reduceMotion ? Motion.milliseconds(0.15) : Motion.springMilliseconds(0.28)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: notice.reduceMotion ? Motion.easeOut : Motion.spring(0.28)
        }
    }

    // The arrow bounces down once each time the pointer comes or goes.
    onHoveringChanged: if (!reduceMotion)
                           bounce.restart()

    FlatButtonStyle {
        anchors.fill: parent
        pressed: notice.pressed

        QMGlass {
            anchors.fill: parent
            radius: height / 2
            tint: Qt.rgba(AppPalette.accentFill.r, AppPalette.accentFill.g, AppPalette.accentFill.b, 0.18)
            interactive: true

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: AppPalette.accentFill
                opacity: 0.12 + 0.1 * notice.hoverLevel
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(AppPalette.accent.r, AppPalette.accent.g, AppPalette.accent.b, 0.22)
        }

        Row {
            id: row

            x: notice.leadingPadding
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5
            transformOrigin: Item.Left
            scale: notice.reduceMotion ? 1 : 1 + 0.05 * notice.hoverLevel

            Item {
                width: arrow.width
                height: arrow.height
                anchors.verticalCenter: parent.verticalCenter

                SymbolImage {
                    id: arrow

                    objectName: "noticeArrow"
                    name: "arrow.down.circle.fill"
                    size: 12
                    weight: "semibold"
                    color: AppPalette.accent
                }
            }
            Text {
                objectName: "noticeText"
                anchors.verticalCenter: parent.verticalCenter
                visible: !notice.compact
                text: notice.readyText
                textFormat: Text.PlainText
                wrapMode: Text.NoWrap
                font: Typography.font(Typography.System, Metrics.textCaption, Font.DemiBold)
                color: AppPalette.accent
            }
        }
        FocusRing {
            focused: notice.visualFocus
            inset: -3
            radius: Metrics.radiusToast
        }
    }

    SequentialAnimation {
        id: bounce

        NumberAnimation {
            target: arrow
            property: "y"
            to: 2.5
            duration: 120
            easing.type: Easing.OutQuad
        }
        NumberAnimation {
            target: arrow
            property: "y"
            to: 0
            duration: 220
            easing.type: Easing.OutBack
        }
    }

    HoverTip {
        objectName: "compactTip"
        text: notice.readyText
        enabled: notice.compact
    }

    T.ToolTip {
        id: helpTag

        parent: notice
        // Beside a compact notice, where its hover tip does not stand.
        x: notice.compact ? notice.width + 6 : Math.round((notice.width - width) / 2)
        y: notice.compact ? Math.round((notice.height - height) / 2) : notice.height + 4
        text: notice.helpText
        delay: 1000
        visible: notice.hovered
        leftPadding: 6
        rightPadding: 6
        topPadding: 3
        bottomPadding: 3
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding

        contentItem: Text {
            text: helpTag.text
            textFormat: Text.PlainText
            font: Typography.font(Typography.System, Metrics.textCaption)
            color: AppPalette.ink
        }
        background: Rectangle {
            radius: Metrics.radiusTiny
            color: AppPalette.surface
            border.width: 1
            border.color: AppPalette.border
        }
    }
}
