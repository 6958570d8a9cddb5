import Quillmoss.Foundation
import QtQuick
import Quillmoss.Detail
import QtQuick.Templates as T

// The detail's facts: its chips in a row that wraps, and at the right end the Details toggle
// when there are details to show; the toggle's chevron turns down while they are open.
Item {
    id: facts

    // Of {symbol, text, info, muted}, in order.
    property RowList chips: null
    property bool showsToggle: false
    property bool expanded: false

    signal toggled

    implicitWidth: row.implicitWidth + (toggle.visible ? 12 + toggle.width : 0)
    implicitHeight: Math.max(row.implicitHeight, toggle.visible ? toggle.height : 0)

    WrappingRow {
        id: row

        width: Math.max(0, facts.width - (toggle.visible ? toggle.width + 12 : 0))
        spacing: Metrics.spacingSmall
        lineSpacing: 8

        Repeater {
            model: facts.chips

            FactChip {
                required property detailChip row

                symbol: row.symbol
                text: row.text
                info: row.info
                muted: row.muted
            }
        }
    }
    T.AbstractButton {
        id: toggle

        // Read by assistive technology as the disclosure's state.
        readonly property string stateText: facts.expanded ? qsTranslate("Quillmoss", "Expanded")
                                                           : qsTranslate("Quillmoss", "Collapsed")

        objectName: "detailsToggle"
        anchors.right: parent.right
        visible: facts.showsToggle
        implicitWidth: label.implicitWidth
        implicitHeight: 24
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        text: qsTranslate("Quillmoss", "Details")
        Accessible.role: Accessible.Button
        Accessible.name: toggle.text
        Accessible.description: toggle.stateText
        onClicked: facts.toggled()

        TextLinkButtonStyle {
            id: style

            anchors.fill: parent
            pressed: toggle.pressed
            hovering: toggle.hovered
            focused: toggle.visualFocus
            rest: AppPalette.inkSecondary
            hover: AppPalette.ink
            ringRadius: Metrics.radiusTiny

            Row {
                id: label

                anchors.verticalCenter: parent.verticalCenter
                spacing: Metrics.spacingTight

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: toggle.text
                    textFormat: Text.PlainText
                    font: Typography.font(Typography.ArchivoMedium, Metrics.textSmall)
                    color: style.color
                }
                SymbolImage {
                    objectName: "detailsChevron"
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.right"
                    size: 9
                    weight: "semibold"
                    color: style.color
                    rotation: facts.expanded ? 90 : 0
                }
            }
        }
    }
}
