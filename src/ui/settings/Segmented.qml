import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick
import QtQuick.Layouts

// A choice among a few options as one row of segments that share its width equally: `options`
// is an OptionList's list of rows, `selection` the chosen value. A click chooses its segment's
// value, the chosen one again too, and says so with `activated`.
Item {
    id: segmented

    property var options: null
    property var selection
    readonly property alias segments: segmentRow

    // Every segment's share of an ideal width: what the widest title needs.
    readonly property real widestSegment: {
        let widest = 0;
        for (let i = 0; i < repeater.count; ++i) {
            const segment = repeater.itemAt(i);
            if (segment)
                widest = Math.max(widest, segment.implicitWidth);
        }
        return widest;
    }

    signal activated(var value)

    function choose(value) {
        segmented.selection = value;
        segmented.activated(value);
    }

    implicitWidth: repeater.count * widestSegment + Math.max(0, repeater.count - 1) * segmentRow.spacing + 6
    implicitHeight: segmentRow.implicitHeight + 6

    Rectangle {
        anchors.fill: parent
        radius: Metrics.radiusRow
        color: Qt.rgba(AppPalette.control.r, AppPalette.control.g, AppPalette.control.b, 0.6 * AppPalette.control.a)
        border.width: 1
        border.color: AppPalette.hairline
    }
    RowLayout {
        id: segmentRow

        anchors.fill: parent
        anchors.margins: 3
        spacing: 2

        Repeater {
            id: repeater

            model: segmented.options

            SegmentedOption {
                required property optionRow row
                // The segment stands in the choice's row of segments.
                readonly property Segmented choice: parent !== null ? parent.parent as Segmented : null

                Layout.fillWidth: true
                Layout.fillHeight: true
                // Equal shares whatever each title needs.
                Layout.preferredWidth: choice !== null ? choice.widestSegment : 0
                title: row.title
                on: choice !== null && row.value === choice.selection
                onClicked: choice.choose(row.value)
            }
        }
    }
}
