import Quillmoss.Foundation
import Quillmoss.Pages
import QtQml.Models
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Templates as T

// The Apps page's headline: "Every app," / "one place." over the count of the apps it shows, a
// link to those that can't update yet (`showNotSupported`) when there are any, and a menu of the
// apps the category filters hide (`hiddenCategories`, rows {name, count}: a list model or maps) when any filter hides
// them, whose last item is `manageFilters`.
Column {
    id: hero

    property int visibleCount
    property int notSupportedCount
    property var hiddenCategories: []
    property real availableWidth: Infinity
    readonly property alias presenter: presenter
    readonly property alias menu: menu

    signal showNotSupported
    signal manageFilters

    function openMenu() {
        menu.popup(filtered, 0, filtered.height + 4);
    }

    spacing: Metrics.spacingLoose

    InventoryHeroPresenter {
        id: presenter

        visibleCount: hero.visibleCount
        notSupportedCount: hero.notSupportedCount
        hiddenCategories: hero.hiddenCategories
    }
    HeroHeadline {
        lead: presenter.lead
        scribbled: presenter.scribbled
        availableWidth: hero.availableWidth
        Accessible.role: Accessible.Heading
        Accessible.name: presenter.lead + " " + presenter.scribbled
    }
    Row {
        spacing: Metrics.spacingSmall

        RollingCount {
            objectName: "visibleCount"
            anchors.verticalCenter: parent.verticalCenter
            text: presenter.countText
            font: Typography.tabularFigures(Typography.font(Typography.ArchivoRegular, Metrics.textCallout))
            color: AppPalette.inkSecondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: presenter.showsNotSupported
            text: "·"
            textFormat: Text.PlainText
            font: Typography.font(Typography.ArchivoRegular, Metrics.textCallout)
            color: AppPalette.inkFaint
            Accessible.ignored: true
        }
        HeroLink {
            anchors.verticalCenter: parent.verticalCenter
            visible: presenter.showsNotSupported
            text: presenter.notSupportedText
            onClicked: hero.showNotSupported()
        }
        T.AbstractButton {
            id: filtered

            anchors.verticalCenter: parent.verticalCenter
            visible: presenter.showsMenu
            implicitWidth: filteredLabel.implicitWidth
            implicitHeight: filteredLabel.implicitHeight
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.ButtonMenu
            Accessible.name: presenter.menuAccessibleName
            Accessible.description: presenter.menuTooltip
            onClicked: hero.openMenu()

            FlatButtonStyle {
                anchors.fill: parent
                pressed: filtered.pressed

                Row {
                    id: filteredLabel

                    spacing: Metrics.spacingTight

                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "line.3.horizontal.decrease.circle"
                        size: 13
                        color: AppPalette.inkSecondary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: presenter.menuLabel
                        textFormat: Text.PlainText
                        font: Typography.font(Typography.ArchivoRegular, Metrics.textBody)
                        color: AppPalette.inkSecondary
                    }
                }
                FocusRing {
                    focused: filtered.visualFocus
                    inset: -3
                    radius: Metrics.radiusTiny
                }
            }
            HoverTip {
                text: presenter.menuTooltip
                enabled: !menu.visible
            }
        }
    }

    Controls.Menu {
        id: menu

        implicitWidth: Math.max(200, contentItem.implicitWidth + leftPadding + rightPadding)
        topPadding: 5
        bottomPadding: 5

        background: Rectangle {
            implicitWidth: 200
            color: AppPalette.canvas
            border.color: AppPalette.border
            radius: Metrics.radiusMenu
        }

        Controls.MenuItem {
            enabled: false
            contentItem: Text {
                text: presenter.menuHeading
                textFormat: Text.PlainText
                font: Typography.font(Typography.System, Metrics.textSmall, Font.DemiBold)
                color: AppPalette.inkSecondary
            }
            background: Item {}
        }
        // After the heading, in the categories' order.
        Instantiator {
            model: presenter.menuEntries
            onObjectAdded: (index, object) => menu.insertItem(index + 1, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)

            delegate: Controls.MenuItem {
                id: entry

                required property string modelData

                enabled: false
                contentItem: Text {
                    text: entry.modelData
                    textFormat: Text.PlainText
                    font: Typography.font(Typography.System, Metrics.textBody)
                    color: AppPalette.inkBody
                }
                background: Item {}
            }
        }
        Controls.MenuSeparator {
            contentItem: Rule {
                implicitWidth: 180
            }
        }
        Controls.MenuItem {
            id: manage

            onTriggered: hero.manageFilters()
            background: Rectangle {
                color: manage.highlighted ? AppPalette.hover : "transparent"
            }
            contentItem: Row {
                spacing: Metrics.spacingSmall

                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "slider.horizontal.3"
                    size: 13
                    color: AppPalette.ink
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: presenter.manageFiltersTitle
                    textFormat: Text.PlainText
                    font: Typography.font(Typography.System, Metrics.textBody)
                    color: AppPalette.ink
                }
            }
        }
    }
}
