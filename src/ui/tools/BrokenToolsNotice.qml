import Quillmoss.Foundation
import Quillmoss.Tools
import QtQuick

// The banner over the tool cards while Homebrew tools have lost a library after updates: an
// accent stripe, "A tool stopped working" over the sentence that names them, and the button
// that repairs them.
//   notice   the page's BrokenToolsNoticePresenter
// The width is the page's.
Rectangle {
    id: banner

    required property BrokenToolsNoticePresenter notice

    implicitWidth: 760
    implicitHeight: Math.max(texts.implicitHeight, fix.implicitHeight) + 28
    radius: Metrics.radiusAlert
    color: AppPalette.accentWash
    border.width: 1
    border.color: AppPalette.border

    Rectangle {
        objectName: "stripe"
        x: 24
        y: 14
        width: 3
        height: banner.height - 28
        radius: Metrics.radiusHairline
        color: AppPalette.accent
    }
    Column {
        id: texts

        x: 24 + 3 + 16
        width: fix.x - 16 - x
        anchors.verticalCenter: parent.verticalCenter
        spacing: Metrics.spacingHairline

        SmallCapsLabel {
            width: parent.width
            caption: qsTranslate("Quillmoss", "A tool stopped working")
            color: AppPalette.inkSecondary
        }
        Text {
            objectName: "detail"
            width: parent.width
            text: banner.notice.detail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Typography.font(Typography.ArchivoRegular, Metrics.textLarge)
            color: AppPalette.ink
        }
    }
    QMButton {
        id: fix

        objectName: "fixButton"
        x: banner.width - 24 - width
        anchors.verticalCenter: parent.verticalCenter
        kind: "secondary"
        title: banner.notice.title
        icon.name: "wrench.adjustable"
        enabled: banner.notice.fixEnabled
        onClicked: banner.notice.fix()
    }
}
