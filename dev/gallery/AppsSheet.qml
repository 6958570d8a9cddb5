import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The Apps page's list in the gallery: every section of the sample Mac after one scan, one app
// revealed (tinted), one selected (so every row shows its box) and one that can be rolled back;
// above it the page's headline with its filter menu open, one category filtered out.
Rectangle {
    id: sheet

    required property QtObject list
    required property QtObject page

    width: 900
    height: card.y + card.height + 24
    color: AppPalette.canvas

    // The menu opens once the sheet is in a window.
    property bool ready: false

    Timer {
        interval: 1500
        running: true
        onTriggered: {
            hero.openMenu();
            sheet.ready = true;
        }
    }
    InventoryHero {
        id: hero

        x: 24
        y: 24
        // Room below for the menu.
        height: implicitHeight + 150
        availableWidth: sheet.width - 48
        visibleCount: sheet.page.visibleCount
        notSupportedCount: sheet.page.notSupportedCount
        hiddenCategories: sheet.page.hiddenCategories
    }
    Rectangle {
        id: card

        x: 24
        y: hero.y + hero.height + 24
        width: parent.width - 48
        height: rows.implicitHeight + 32
        radius: Metrics.radiusCard
        color: AppPalette.surface
        border.width: 1
        border.color: AppPalette.border

        Column {
            id: rows

            x: 12
            y: 24
            width: parent.width - 24

            Repeater {
                model: sheet.list

                delegate: Loader {
                    required property var model

                    width: rows.width
                    sourceComponent: model.isHeader ? headerRow : appRow

                    Component {
                        id: headerRow

                        InventorySectionHeader {
                            list: sheet.list
                            section: model
                        }
                    }
                    Component {
                        id: appRow

                        Column {
                            InventoryRow {
                                width: rows.width
                                row: model.presenter
                            }
                            Rule {
                                width: rows.width
                                visible: model.showsRule
                            }
                        }
                    }
                }
            }
        }
    }
}
