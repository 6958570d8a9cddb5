// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import QtQuick

// The two lines of a headline in ink: `lead` over the `scribbled` word with its hand-drawn
// underline, overlapping by 2 points. Each wraps at `availableWidth`, two lines at most.
Column {
    id: headline

    property string lead
    property string scribbled
    property bool drawsIn: false
    property real availableWidth: Infinity
    readonly property font font: Typography.font(Typography.ArchivoMedium, Metrics.titleHero)
    readonly property real tracking: -1.6

    spacing: -2

    Text {
        width: Math.min(implicitWidth, headline.availableWidth)
        text: headline.lead
        textFormat: Text.PlainText
        font: Typography.withTracking(headline.font, headline.tracking)
        color: Palette.ink
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        Accessible.ignored: true
    }
    Scribbled {
        text: headline.scribbled
        font: headline.font
        tracking: headline.tracking
        drawsIn: headline.drawsIn
        color: Palette.ink
        Accessible.ignored: true
    }
}
