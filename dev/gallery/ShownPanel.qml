import Quillmoss.Foundation
import Quillmoss.MenuBar
import QtQuick

// A tray panel as the gallery shows it: captioned, in a hairline frame of the panel's width.
Column {
    id: shown

    property string caption
    property QtObject presenter

    spacing: Metrics.spacingSnug

    Text {
        text: shown.caption
        textFormat: Text.PlainText
        font: Typography.font(Typography.SystemMonospaced, Metrics.textMini, Font.Normal, 0.2)
        color: AppPalette.inkFaint
    }
    Rectangle {
        width: 342
        height: panel.height + 2
        color: "transparent"
        border.width: 1
        border.color: AppPalette.hairline

        MenuBarPanel {
            id: panel

            x: 1
            y: 1
            height: implicitHeight
            presenter: shown.presenter
        }
    }
}
