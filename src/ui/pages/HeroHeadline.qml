import Quillmoss.Foundation
import QtQuick

// The two lines of a headline in ink: `lead` over the `scribbled` word with its hand-drawn
// underline, overlapping by 2 points. The lead wraps at `availableWidth`, two lines at most, and
// the scribbled word stays on its line; each shrinks down to 85 % of its size rather than be cut
// short, and past that the lead is cut short at its end.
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
        objectName: "headlineLead"
        width: Math.min(implicitWidth, headline.availableWidth)
        text: headline.lead
        textFormat: Text.PlainText
        font: leadFit.fittedFont
        color: AppPalette.ink
        wrapMode: Text.Wrap
        maximumLineCount: leadFit.maximumLineCount
        elide: Text.ElideRight
        Accessible.ignored: true

        HeadlineFit {
            id: leadFit

            text: headline.lead
            font: Typography.withTracking(headline.font, headline.tracking)
            availableWidth: headline.availableWidth
        }
    }
    Scribbled {
        objectName: "headlineScribbled"
        text: headline.scribbled
        font: scribbledFit.fittedFont
        tracking: headline.tracking
        drawsIn: headline.drawsIn
        color: AppPalette.ink
        Accessible.ignored: true

        HeadlineFit {
            id: scribbledFit

            text: headline.scribbled
            font: Typography.withTracking(headline.font, headline.tracking)
            availableWidth: headline.availableWidth
            maximumLineCount: 1
        }
    }
}
