import Quillmoss.Foundation
import QtQuick
import QtQuick.Shapes
import QtQuick.Templates as T

// The selection box at the start of a list row: 16 × 16, ink with a check mark when `checked`,
// an outline otherwise (secondary ink under the pointer, faint ink at rest). Clicks within 6
// points around the box count; a click runs `clicked`, and the host toggles the selection.
// Assistive technology hears "Select <name>", a toggle, and whether it is selected, or only
// whether it is.
T.AbstractButton {
    id: box

    property string name
    // Follows the pointer; a preview may set it.
    property bool hovering: hovered
    readonly property string stateText: checked ? qsTranslate("Quillmoss", "Selected")
                                                : qsTranslate("Quillmoss", "Not selected")
    readonly property int reach: 6

    implicitWidth: 16
    implicitHeight: 16
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    containmentMask: QtObject {
        function contains(point: point): bool {
            return point.x >= -box.reach && point.x <= box.width + box.reach && point.y >= -box.reach
                   && point.y <= box.height + box.reach;
        }
    }
    // A button either way: with a name it is a toggle whose value is its state; without one
    // its label is its state, and it is selected while checked.
    Accessible.role: Accessible.Button
    Accessible.name: name !== "" ? qsTranslate("Quillmoss", "Select %1").arg(name) : stateText
    Accessible.description: name !== "" ? stateText : ""
    Accessible.checkable: name !== ""
    Accessible.checked: name !== "" && checked
    Accessible.selected: name === "" && checked

    FlatButtonStyle {
        anchors.fill: parent
        pressed: box.pressed

        Rectangle {
            anchors.fill: parent
            radius: Metrics.radiusMark
            color: box.checked ? AppPalette.ink : "transparent"
        }
        // Half the line out, so the 1.4-point line is centred on the outline.
        Rectangle {
            anchors.fill: parent
            anchors.margins: -0.7
            radius: 3.7
            color: "transparent"
            border.width: 1.4
            border.color: box.checked ? AppPalette.ink : box.hovering ? AppPalette.inkSecondary : AppPalette.inkFaint
        }
        Shape {
            anchors.fill: parent
            visible: box.checked

            ShapePath {
                strokeColor: AppPalette.canvas
                strokeWidth: 1.8
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                startX: 4.5
                startY: 8.5

                PathLine {
                    x: 7
                    y: 11
                }
                PathLine {
                    x: 11.5
                    y: 5.5
                }
            }
        }
    }
    FocusRing {
        focused: box.visualFocus
        inset: -3
        radius: Metrics.radiusCheck
    }
}
