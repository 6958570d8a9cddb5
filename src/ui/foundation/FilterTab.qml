import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// One tab of a segmented tab bar: its title and a count badge (shown for 0 too), padded 14 on
// either side and as high as the bar makes it. The chosen tab (`on`) stands on a raised face
// with a border and a faint shadow, which slides over from the last chosen tab when the tabs
// share a `highlight` group; another tab shows a faint tint while hovered. The whole tab takes
// clicks.
T.AbstractButton {
    id: tab

    property string title
    property int count: 0
    property bool on: false
    // Shared by the tabs of one bar: the raised face slides to the tab that comes on.
    property SlidingHighlightGroup highlight: null
    // Follows the pointer; a preview may set it.
    property bool hovering: hovered
    readonly property color rowColor: on ? AppPalette.ink : AppPalette.inkBody

    // Under its neighbours, so that the face sliding in passes beneath their titles.
    z: on ? -1 : 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitWidth: content.implicitWidth + 28
    implicitHeight: 32
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.selectable: true
    Accessible.selected: on

    Rectangle {
        objectName: "tabHover"
        anchors.fill: parent
        radius: Metrics.radiusSegment
        color: AppPalette.hover
        visible: tab.hovering && !tab.on
    }
    SlidingHighlight {
        anchors.fill: parent
        group: tab.highlight
        shown: tab.on

        // The shadow: black at 0.07, one point down, softened by a second, wider ring.
        Rectangle {
            objectName: "tabShadow"
            anchors.fill: parent
            anchors.topMargin: 1
            anchors.bottomMargin: -1
            radius: Metrics.radiusSegment
            color: "#000000"
            opacity: 0.07
            visible: tab.on
        }
        Rectangle {
            objectName: "tabFace"
            anchors.fill: parent
            radius: Metrics.radiusSegment
            color: AppPalette.surface
            border.width: 1
            border.color: AppPalette.border
            visible: tab.on
        }
    }
    FlatButtonStyle {
        anchors.fill: parent
        pressed: tab.pressed

        Row {
            id: content

            anchors.centerIn: parent
            spacing: 7

            Text {
                objectName: "tabTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: tab.title
                color: tab.rowColor
                font: Typography.font(Typography.ArchivoMedium, Metrics.textBody)
                Accessible.ignored: true
            }
            Rectangle {
                objectName: "tabBadge"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(20, digits.implicitWidth + 12)
                height: Math.max(18, digits.implicitHeight)
                radius: height / 2
                color: tab.on ? AppPalette.accentFill : Qt.rgba(AppPalette.ink.r, AppPalette.ink.g, AppPalette.ink.b, 0.06)

                Text {
                    id: digits

                    objectName: "tabCount"
                    anchors.centerIn: parent
                    // Plain digits: no grouping separator in any language.
                    text: String(tab.count)
                    color: tab.on ? AppPalette.onAccent : AppPalette.inkSecondary
                    font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Medium)
                    Accessible.ignored: true
                }
            }
        }
    }
    FocusRing {
        focused: tab.visualFocus
        inset: -3
        radius: Metrics.radiusSegment
    }
}
