import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// One entry of the main window's sidebar: a symbol, the title and, at the end, the `badge` in
// capitals or else the `count`. The pointer lays a faint fill under an entry that is not
// `selected`; the selected one carries the highlight, which slides between the entries that
// share the `highlight` group. `compact` shows the symbol alone in 44 × 44, the title then
// being the hover tip; the details fade and shift 10 points left, moving with the group's
// spring while the host animates the change.
T.AbstractButton {
    id: item

    property string title
    property string symbol
    // A whole number, or undefined for none.
    property var count
    property string badge
    property bool selected: false
    property bool compact: false
    property SlidingHighlightGroup highlight: null
    // Follows the pointer; a preview may set it.
    property bool hovering: hovered
    // The count is written as the system's locale writes numbers, not in the app language.
    property alias countLocale: mark.localeName
    readonly property real detailsWidth: 148
    readonly property alias mark: mark
    readonly property bool animated: highlight !== null && highlight.animated && !Motion.reduceMotion

    implicitWidth: compact ? 44 : 12 + 20 + 12 + detailsWidth + 12
    implicitHeight: 44
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.selected: selected

    SidebarMark {
        id: mark

        count: item.count
        badge: item.badge
    }

    Rectangle {
        anchors.fill: parent
        radius: Metrics.radiusRow
        color: AppPalette.hover
        visible: item.hovering && !item.selected
    }
    SlidingHighlight {
        anchors.fill: parent
        group: item.highlight
        shown: item.selected

        Rectangle {
            anchors.fill: parent
            radius: Metrics.radiusRow
            color: Qt.rgba(AppPalette.ink.r, AppPalette.ink.g, AppPalette.ink.b, AppPalette.ink.a * 0.11)
            border.width: 1
            border.color: Qt.rgba(AppPalette.ink.r, AppPalette.ink.g, AppPalette.ink.b, AppPalette.ink.a * 0.07)
        }
    }

    FlatButtonStyle {
        anchors.fill: parent
        pressed: item.pressed

        SymbolImage {
            x: 12 + (20 - width) / 2
            anchors.verticalCenter: parent.verticalCenter
            name: item.symbol
            size: 15
            weight: "medium"
            color: AppPalette.ink
        }

        Item {
            id: details

            property real shift: item.compact ? -10 : 0

            x: 12 + 20 + 12 + shift
            width: item.detailsWidth
            height: parent.height
            opacity: item.compact ? 0 : 1

            Behavior on opacity {
                enabled: item.animated

                NumberAnimation {
                    duration: item.highlight ? Motion.springMilliseconds(item.highlight.response, item.highlight.damping) : 0
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: item.highlight ? Motion.spring(item.highlight.response, item.highlight.damping) : Motion.easeOut
                }
            }
            Behavior on shift {
                enabled: item.animated

                NumberAnimation {
                    duration: item.highlight ? Motion.springMilliseconds(item.highlight.response, item.highlight.damping) : 0
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: item.highlight ? Motion.spring(item.highlight.response, item.highlight.damping) : Motion.easeOut
                }
            }

            Text {
                id: titleText

                anchors.verticalCenter: parent.verticalCenter
                text: item.title
                font: Typography.font(Typography.ArchivoMedium, Metrics.textLarge)
                color: AppPalette.ink
                wrapMode: Text.NoWrap
            }

            Rectangle {
                objectName: "badge"

                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: mark.showsBadge
                implicitWidth: badgeText.implicitWidth + 12
                implicitHeight: badgeText.implicitHeight + 6
                radius: Metrics.radiusMenu
                color: AppPalette.accentFill

                Text {
                    id: badgeText

                    anchors.centerIn: parent
                    text: AppLanguage.upper(item.badge, AppLanguage.code)
                    textFormat: Text.PlainText
                    font: Typography.font(Typography.SystemMonospaced, 9.5, Font.DemiBold, 0.6)
                    color: AppPalette.onAccent
                }
            }

            Item {
                objectName: "count"

                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: mark.showsCount
                width: Math.max(22, countText.implicitWidth)
                height: Math.max(22, countText.implicitHeight)

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: item.selected ? Qt.rgba(AppPalette.ink.r, AppPalette.ink.g, AppPalette.ink.b, AppPalette.ink.a * 0.1)
                                         : "transparent"
                }
                RollingCount {
                    id: countText

                    objectName: "countText"
                    anchors.centerIn: parent
                    text: mark.countText
                    font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption)
                    color: mark.zero ? AppPalette.inkSecondary : AppPalette.ink
                }
            }
        }
    }

    CompactTip {
        title: item.title
        compact: item.compact
    }
    FocusRing {
        focused: item.visualFocus
        inset: -3
        radius: Metrics.radiusRow
    }
}
