import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// The colour theme: the caption "Color", then a round swatch per theme in the themes' order. A
// click inside a swatch's circle stores the swatch's theme in "appTheme"; the stored one wears a ring, in ink for grey
// (its swatch would not stand out) and in the swatch's own colour for the others, fading in and
// out over 0.15 s.
Column {
    id: themePicker

    readonly property string theme: storage.value
    readonly property alias swatches: swatchRow

    topPadding: 12
    spacing: 12

    function choose(theme) {
        storage.value = theme;
    }

    AppStorage {
        id: storage

        key: "appTheme"
        defaultValue: "grey"
        allowed: AppTheme.all
    }

    SmallCapsLabel {
        caption: qsTranslate("Quillmoss", "Color")
        color: AppPalette.inkSecondary
    }
    Row {
        id: swatchRow

        spacing: 14

        Repeater {
            model: AppTheme.all

            T.AbstractButton {
                id: swatch

                required property string modelData
                // The swatch stands in the picker's row of swatches.
                readonly property ThemePicker picker: parent !== null ? parent.parent as ThemePicker : null
                readonly property bool chosen: picker !== null && modelData === picker.theme
                readonly property alias ring: ring
                readonly property string name: AppTheme.names[swatch.modelData]

                implicitWidth: 34
                implicitHeight: 34
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: swatch.name
                Accessible.selectable: true
                Accessible.selected: swatch.chosen
                // The swatch is round: the corners of its square take neither clicks nor hover.
                containmentMask: QtObject {
                    function contains(point: point): bool {
                        const r = swatch.width / 2;
                        const dx = point.x - r;
                        const dy = point.y - swatch.height / 2;
                        return dx * dx + dy * dy <= r * r;
                    }
                }
                onClicked: picker.choose(modelData)

                contentItem: Item {}
                background: swatchFace

                FlatButtonStyle {
                    id: swatchFace

                    pressed: swatch.pressed

                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 4
                        radius: width / 2
                        color: AppTheme.swatch(swatch.modelData)
                        border.width: 1
                        border.color: Qt.rgba(AppPalette.ink.r, AppPalette.ink.g, AppPalette.ink.b, 0.12)
                    }
                    Rectangle {
                        id: ring

                        anchors.fill: parent
                        radius: width / 2
                        color: "transparent"
                        border.width: 2
                        border.color: swatch.modelData === "grey" ? AppPalette.ink : AppTheme.swatch(swatch.modelData)
                        opacity: swatch.chosen ? 1 : 0

                        Behavior on opacity {
                            NumberAnimation {
                                duration: Motion.milliseconds(0.15)
                                easing.type: Easing.BezierSpline
                                easing.bezierCurve: Motion.easeOut
                            }
                        }
                    }
                    FocusRing {
                        focused: swatch.visualFocus
                        inset: -3
                        radius: Metrics.radiusPanel
                    }
                }
            }
        }
    }
}
