import Quillmoss.Foundation
import QtQuick

// An offered version with the part that changed from the installed one in the accent, in the
// monospaced system face 12.5, on one line: when the line is too narrow the text shrinks down
// to 78 % of its size, then is cut short at its end. Assistive technology reads the offered
// version as it is; the installed one is never shown.
Item {
    id: version

    property string installed
    property string offered
    readonly property real fullSize: 12.5
    readonly property real minimumScale: 0.78
    readonly property real shrink: width > 0 && metrics.advanceWidth > width
                                   ? Math.max(minimumScale, width / metrics.advanceWidth) : 1
    readonly property alias label: label

    implicitWidth: Math.ceil(metrics.advanceWidth)
    implicitHeight: label.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: offered

    ChangedVersionPresenter {
        id: presenter

        installed: version.installed
        offered: version.offered
        accent: AppPalette.accent
    }
    TextMetrics {
        id: metrics

        font: Typography.font(Typography.SystemMonospaced, version.fullSize, Font.Normal, 0.2)
        text: version.offered
    }

    Text {
        id: label

        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        text: presenter.styledText
        textFormat: Text.StyledText
        font: Typography.font(Typography.SystemMonospaced, version.fullSize * version.shrink, Font.Normal, 0.2)
        color: AppPalette.ink
        wrapMode: Text.NoWrap
        maximumLineCount: 1
        elide: Text.ElideRight
    }
}
