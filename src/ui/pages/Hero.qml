import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The headline that opens a page: `lead` over the `scribbled` word, and under them either the
// `parts` (maps {text, isLink}) or else the `subline`. A click on a link part is
// `partActivated` with the part's place. With `drawsIn` the underline draws itself in each time
// the headline is shown; callers pass false under Reduce Motion. The texts wrap at
// `availableWidth`, two lines each at most.
Column {
    id: hero

    property string lead
    property string scribbled
    property string subline
    property var parts: []
    property bool drawsIn: false
    property real availableWidth: Infinity
    readonly property alias presenter: presenter

    signal partActivated(int index)

    spacing: Metrics.spacingLoose
    Accessible.role: Accessible.Heading
    Accessible.name: presenter.accessibleName
    Accessible.description: presenter.accessibleValue

    HeroPresenter {
        id: presenter

        lead: hero.lead
        scribbled: hero.scribbled
        subline: hero.subline
        parts: hero.parts
    }
    HeroHeadline {
        lead: hero.lead
        scribbled: hero.scribbled
        drawsIn: hero.drawsIn
        availableWidth: hero.availableWidth
    }
    Item {
        visible: presenter.showsParts || presenter.showsSubline
        implicitWidth: presenter.showsParts ? line.implicitWidth : subline.implicitWidth
        implicitHeight: 2 + (presenter.showsParts ? line.implicitHeight : subline.implicitHeight)
        width: implicitWidth
        height: implicitHeight

        HeroLine {
            id: line

            y: 2
            visible: presenter.showsParts
            entries: presenter.lineEntries
            onActivated: index => hero.partActivated(index)
        }
        RollingCount {
            id: subline

            y: 2
            visible: presenter.showsSubline
            text: presenter.showsSubline ? hero.subline : ""
            font: Typography.tabularFigures(Typography.font(Typography.ArchivoRegular, Metrics.textCallout))
            color: AppPalette.inkSecondary
        }
    }
}
