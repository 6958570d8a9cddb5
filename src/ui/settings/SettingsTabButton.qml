import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick
import QtQuick.Templates as T

// One tab of the Settings tab bar: the tab's symbol over its title, taking all the width it is
// given. The selected tab is drawn inverted, ink under surface-coloured symbol and title; another
// is washed while hovered, its text turning to ink. A click says `clicked`; the window selects.
T.AbstractButton {
    id: tabButton

    // A SettingsTab raw value.
    property string page: "general"
    property bool selected: false
    // Follows the pointer; a preview may set it.
    property bool hovering: hovered
    readonly property color foreground: selected ? AppPalette.surface : hovering ? AppPalette.ink : AppPalette.inkSecondary
    readonly property alias face: face

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitWidth: Math.max(symbolFrame.width, title.implicitWidth) + 16
    implicitHeight: column.implicitHeight + 16
    Accessible.role: Accessible.PageTab
    Accessible.name: title.text
    Accessible.selectable: true
    Accessible.selected: tabButton.selected

    contentItem: Item {}
    // A child rather than the background: the face and the title have ids the tab reads. Sized
    // by bindings, not anchors, so that the title is first laid out at the tab's width.
    Rectangle {
        id: face

        width: tabButton.width
        height: tabButton.height
        radius: Metrics.radiusRow
        color: tabButton.selected ? AppPalette.ink : tabButton.hovering ? AppPalette.hover : "transparent"

        Behavior on color {
            enabled: !tabButton.selected
            ColorAnimation {
                duration: Motion.milliseconds(0.12)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.easeOut
            }
        }

        Column {
            id: column

            anchors.centerIn: parent
            width: parent.width
            spacing: Metrics.spacingTight

            Item {
                id: symbolFrame

                anchors.horizontalCenter: parent.horizontalCenter
                width: 18
                height: 18

                SymbolImage {
                    anchors.centerIn: parent
                    name: SettingsTabs.symbol(tabButton.page)
                    size: 15
                    color: tabButton.foreground
                }
            }
            Text {
                id: title

                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: SettingsTabs.titles[tabButton.page] ?? ""
                textFormat: Text.PlainText
                font: Typography.font(Typography.ArchivoMedium, Metrics.textCaption)
                color: tabButton.foreground
                maximumLineCount: 1
                elide: Text.ElideRight
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 9
            }
        }
    }
}
