import Quillmoss.Foundation
import QtQuick

// The value text of rows (versions, sizes): the monospaced system face at 12.5 with tracking
// 0.2, on one line; when its width is too narrow it shrinks down to 78 % of its size, then is
// cut short at its end. Plain text, in `color`.
Item {
    id: value

    property string text
    property color color: AppPalette.ink
    property int horizontalAlignment: Text.AlignLeft
    readonly property real fullSize: 12.5
    readonly property real minimumScale: 0.78
    readonly property real shrink: width > 0 && metrics.advanceWidth > width
                                   ? Math.max(minimumScale, width / metrics.advanceWidth) : 1
    readonly property alias label: label

    implicitWidth: Math.ceil(metrics.advanceWidth)
    implicitHeight: label.implicitHeight

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    TextMetrics {
        id: metrics

        font: Typography.font(Typography.SystemMonospaced, value.fullSize, Font.Normal, 0.2)
        text: value.text
    }

    Text {
        id: label

        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        text: value.text
        textFormat: Text.PlainText
        horizontalAlignment: value.horizontalAlignment
        font: Typography.font(Typography.SystemMonospaced, value.fullSize * value.shrink, Font.Normal, 0.2)
        color: value.color
        wrapMode: Text.NoWrap
        maximumLineCount: 1
        elide: Text.ElideRight
        Accessible.ignored: true
    }
}
