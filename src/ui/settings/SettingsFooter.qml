import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// What closes the About tab, centred: the logo in the faint ink, 64 high, the version line
// with the number of scanned apps, and "What’s new", which says `whatsNew`.
//   content   the SettingsContentPresenter
Column {
    id: footer

    property SettingsContentPresenter content: null

    signal whatsNew()

    width: 560
    topPadding: 32
    bottomPadding: 32
    spacing: 12
    Accessible.role: Accessible.Grouping

    Image {
        anchors.horizontalCenter: parent.horizontalCenter
        height: 64
        width: 64 * 239 / 48
        sourceSize.height: 128
        fillMode: Image.PreserveAspectFit
        smooth: true
        source: "image://template/Logo?color=" + encodeURIComponent(AppPalette.inkFaint)
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        textFormat: Text.PlainText
        text: footer.content !== null ? footer.content.versionLine : ""
        color: AppPalette.inkSecondary
        font: Typography.font(Typography.SystemMonospaced, 11, Font.Normal, 0.22)
    }
    QMButton {
        anchors.horizontalCenter: parent.horizontalCenter
        title: qsTranslate("Quillmoss", "What’s new")
        kind: "ghost"
        onClicked: footer.whatsNew()
    }
}
