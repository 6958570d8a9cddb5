import Quillmoss.Foundation
import Quillmoss.MenuBar
import QtQuick
import QtQuick.Layouts

// A paragraph of the first-run page: secondary ink, at most 510 wide, 3 points between lines.
Text {
    id: paragraph

    Layout.maximumWidth: 510
    Layout.fillWidth: true
    wrapMode: Text.Wrap
    lineHeightMode: Text.FixedHeight
    lineHeight: metrics.lineSpacing + 3
    font: Typography.font(Typography.ArchivoRegular, Metrics.textCallout)
    color: AppPalette.inkSecondary

    FontMetrics {
        id: metrics

        font: paragraph.font
    }
}
