import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The table of updates of the gallery, in the card the Updates page puts it in: the sample
// Mac's pending updates after one scan, one downloading, one failed, one fallen back to the App
// Store, one ticked, with the App Store note when the sample has store-only updates.
Rectangle {
    id: sheet

    required property QtObject presenter
    // The icons are drawn off the main thread and a new appearance fades in: the picture waits.
    property bool ready: false
    readonly property bool dark: Appearance.dark

    width: 1000
    height: card.height + 48
    color: AppPalette.canvas
    onDarkChanged: {
        ready = false;
        settle.restart();
    }

    Timer {
        id: settle

        interval: 500
        running: true
        onTriggered: sheet.ready = true
    }

    Rectangle {
        id: card

        x: 24
        y: 24
        width: sheet.width - 48
        height: table.implicitHeight
        radius: Metrics.radiusCard
        color: AppPalette.surface
        border.width: 1
        border.color: AppPalette.border

        RuledTable {
            id: table

            width: parent.width
            presenter: sheet.presenter
        }
    }
}
