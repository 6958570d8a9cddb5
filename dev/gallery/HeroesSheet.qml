import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The pages' headlines and empty states over the sample Mac after one scan: the Updates page's
// four headlines, the Apps page's headline with its menu of hidden categories open, and the six
// empty states the pages show, each once it has come on screen.
Rectangle {
    id: sheet

    required property var headlines
    required property var inventory
    required property var emptyStates
    // The empty states run their entrance and the menu opens once the sheet is in a window.
    property bool ready: false

    width: 1000
    height: content.implicitHeight + 48
    color: AppPalette.canvas

    Timer {
        interval: 1500
        running: true
        onTriggered: {
            inventoryHero.openMenu();
            sheet.ready = true;
        }
    }

    Column {
        id: content

        x: 24
        y: 24
        width: sheet.width - 48
        spacing: Metrics.spacingPage

        Grid {
            columns: 2
            columnSpacing: 24
            rowSpacing: 32

            Repeater {
                model: sheet.headlines

                Hero {
                    required property var modelData

                    width: (content.width - 24) / 2
                    availableWidth: width
                    lead: modelData.lead
                    scribbled: modelData.scribbled
                    subline: modelData.subline
                    parts: modelData.parts
                }
            }
        }
        Rule {
            width: content.width
        }
        InventoryHero {
            id: inventoryHero

            // Room below for the menu.
            height: implicitHeight + 150
            visibleCount: sheet.inventory.visibleCount
            notSupportedCount: sheet.inventory.notSupportedCount
            hiddenCategories: sheet.inventory.hiddenCategories
        }
        Rule {
            width: content.width
        }
        Grid {
            columns: 3

            Repeater {
                model: sheet.emptyStates

                EmptyState {
                    required property var modelData

                    width: content.width / 3
                    title: modelData.title
                    body: modelData.body
                    glyph: modelData.glyph
                    actionTitle: modelData.actionTitle
                    tick: modelData.tick
                }
            }
        }
    }
}
