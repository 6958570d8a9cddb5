import Quillmoss.Foundation
import QtQuick

// Stands for a page that is not built yet: its title as a headline and a line saying so.
//   title  the page's title, translated by the user
//   name   the page's name in the code (such as "UpdatesPage")
// The width is the user's; the height is its own.
Column {
    id: page

    property string title
    property string name

    spacing: Metrics.spacingSmall

    Text {
        width: page.width
        text: page.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Typography.font(Typography.ArchivoMedium, Metrics.titlePage, Font.Medium, -0.6)
        color: AppPalette.ink
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        width: page.width
        text: page.name
        textFormat: Text.PlainText
        font: Typography.font(Typography.SystemMonospaced, Metrics.textSmall, Font.Normal, 0.22)
        color: AppPalette.inkSecondary
    }
    Item {
        width: 1
        height: 480
    }
}
