import Quillmoss.Foundation
import Quillmoss.Pages
import QtQml.Models
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Templates as T

// The History page: the headline with the retention menu and "Clear History", then the
// filter tabs and the search over the card of days, each with its rows. Every rule is the
// presenter's; this lays them out.
//   presenter   the page's HistoryPagePresenter, made for this view; the page is empty without it
// The width is the host's; the height is its own.
Item {
    id: page

    property HistoryPagePresenter presenter: null

    implicitHeight: body.height

    Loader {
        id: body

        width: page.width
        active: page.presenter !== null
        sourceComponent: column
    }

    Component {
        id: column

        Column {
            spacing: Metrics.spacingSection

            Item {
                width: page.width
                height: Math.max(hero.implicitHeight, tools.height)

                Hero {
                    id: hero

                    availableWidth: page.width - tools.width - 48
                    lead: page.presenter.lead
                    scribbled: page.presenter.scribbled
                }
                Row {
                    id: tools

                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Metrics.spacingLarge

                    T.AbstractButton {
                        id: retention

                        objectName: "retentionMenu"
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: retentionLabel.implicitWidth
                        implicitHeight: retentionLabel.implicitHeight + 8
                        focusPolicy: Qt.StrongFocus
                        Accessible.name: retentionLabel.text
                        onClicked: retentionMenu.popup(0, height)

                        Text {
                            id: retentionLabel

                            anchors.verticalCenter: parent.verticalCenter
                            text: page.presenter.retentionLabel
                            color: AppPalette.inkSecondary
                            font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
                        }
                        HoverTip {
                            text: qsTranslate("Quillmoss", "How long history is kept")
                        }
                        Controls.Menu {
                            id: retentionMenu

                            Instantiator {
                                model: page.presenter.retentionItems

                                delegate: Controls.MenuItem {
                                    required property retentionChoice row
                                    required property int index

                                    text: row.label
                                    checked: row.checked
                                    checkable: true
                                    // A click toggles the box on its own; the store's answer decides.
                                    onRowChanged: checked = row.checked
                                    onTriggered: page.presenter.setRetentionIndex(index)
                                }
                                onObjectAdded: (index, object) => retentionMenu.insertItem(index, object)
                                onObjectRemoved: (index, object) => retentionMenu.removeItem(object)
                            }
                        }
                    }
                    QMButton {
                        objectName: "clearHistory"
                        anchors.verticalCenter: parent.verticalCenter
                        kind: "secondary"
                        title: qsTranslate("Quillmoss", "Clear History")
                        enabled: page.presenter.hasEntries
                        onClicked: clearQuestion.shown = true
                    }
                }
            }
            Loader {
                width: page.width
                active: !page.presenter.hasEntries
                visible: active
                sourceComponent: Item {
                    height: nothingYet.implicitHeight + 32

                    EmptyState {
                        id: nothingYet

                        objectName: "nothingYet"
                        y: 32
                        width: Math.min(parent.width, 460)
                        anchors.horizontalCenter: parent.horizontalCenter
                        title: qsTranslate("Quillmoss", "Nothing updated yet.")
                        body: qsTranslate("Quillmoss",
                                          "Updates you install, and the ones Quillmoss installs on its own, show up here.")
                        glyph: "reading"
                    }
                }
            }
            Loader {
                width: page.width
                active: page.presenter.hasEntries
                visible: active
                sourceComponent: listing
            }
        }
    }

    Component {
        id: listing

        Column {
            spacing: Metrics.spacingLarge

            Row {
                spacing: Metrics.spacingMedium

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: tabs.implicitWidth + 8
                    height: 40
                    radius: Metrics.radiusRow
                    color: AppPalette.control

                    SlidingHighlightGroup {
                        id: filterSlide

                        animated: !Motion.reduceMotion
                        response: 0.2
                    }
                    Row {
                        id: tabs

                        x: 4
                        y: 4
                        height: 32
                        spacing: Metrics.spacingHairline

                        FilterTab {
                            objectName: "allTab"
                            height: parent.height
                            highlight: filterSlide
                            title: qsTranslate("Quillmoss", "All")
                            count: page.presenter.allCount
                            on: !page.presenter.failedOnly
                            onClicked: page.presenter.failedOnly = false
                        }
                        FilterTab {
                            objectName: "failedTab"
                            height: parent.height
                            highlight: filterSlide
                            title: qsTranslate("Quillmoss", "Failed")
                            count: page.presenter.failedCount
                            on: page.presenter.failedOnly
                            onClicked: page.presenter.failedOnly = true
                        }
                    }
                }
                SearchField {
                    objectName: "historySearch"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 260
                    prompt: qsTranslate("Quillmoss", "Search history…")
                    text: page.presenter.query
                    onTextChanged: page.presenter.query = text
                }
            }
            Item {
                width: page.width
                visible: page.presenter.showsNoMatch
                height: visible ? noMatch.implicitHeight + 32 : 0

                EmptyState {
                    id: noMatch

                    objectName: "noMatch"
                    y: 32
                    width: Math.min(parent.width, 360)
                    anchors.horizontalCenter: parent.horizontalCenter
                    title: page.presenter.emptyTitle
                    body: page.presenter.emptyBody
                    glyph: "reading"
                }
            }
            Rectangle {
                objectName: "historyCard"
                width: page.width
                height: days.implicitHeight + 32
                radius: Metrics.radiusCard
                color: AppPalette.surface
                border.width: 1
                border.color: AppPalette.border

                Column {
                    id: days

                    x: 24
                    y: 16
                    width: parent.width - 48

                    Repeater {
                        model: page.presenter.groups

                        delegate: Column {
                            id: dayGroup

                            required property int index
                            required property string label
                            required property HistoryEntryListModel entries

                            width: days.width

                            Item {
                                width: parent.width
                                height: (dayGroup.index === 0 ? 0 : 24) + heading.implicitHeight + 8

                                SmallCapsLabel {
                                    id: heading

                                    x: 12
                                    y: dayGroup.index === 0 ? 0 : 24
                                    width: parent.width - 24
                                    caption: dayGroup.label
                                    color: AppPalette.inkSecondary
                                }
                            }
                            Repeater {
                                model: dayGroup.entries

                                delegate: HistoryRow {
                                    id: entryRow

                                    width: days.width
                                    menuTitle: entryRow.row.hasMenu ? page.presenter.menuTitle(entryRow.row.id) : ""
                                    onActivated: page.presenter.open(entryRow.row.id)
                                    onMenuChosen: page.presenter.chooseMenuItem(entryRow.row.id)
                                }
                            }
                        }
                    }
                    PageSentinel {
                        width: parent.width
                        visible: page.presenter.hasMore
                        onReach: page.presenter.showMore()
                    }
                }
            }
        }
    }

    QMAlert {
        id: clearQuestion

        objectName: "clearQuestion"
        parent: page.Window.window !== null ? page.Window.window.contentItem : page
        title: qsTranslate("Quillmoss", "Clear all history?")
        message: qsTranslate("Quillmoss", "This removes the list of past updates. Copies kept for rolling back stay.")
        buttons: [{label: qsTranslate("Quillmoss", "Cancel"), role: "cancel"},
                  {label: qsTranslate("Quillmoss", "Clear History"), role: "destructive"}]
        onAnswered: index => {
            if (index === 1)
                page.presenter.clearHistory();
        }
        onClosed: shown = false
    }
}
