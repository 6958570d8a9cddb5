import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick
import QtQuick.Templates as T

// The History page's column: the headline with the retention menu and "Clear History", then the
// filter tabs and the search over the card of days, each with its rows. Every rule is the
// presenter's; this lays them out.
//   presenter   the page's HistoryPagePresenter, started
Column {
    id: column

    required property HistoryPagePresenter presenter

    spacing: Metrics.spacingSection

    Item {
        width: column.width
        height: Math.max(hero.implicitHeight, tools.height)

        Hero {
            id: hero

            availableWidth: column.width - tools.width - 48
            lead: column.presenter.lead
            scribbled: column.presenter.scribbled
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
                    text: column.presenter.retentionLabel
                    color: AppPalette.inkSecondary
                    font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
                }
                HoverTip {
                    text: qsTranslate("Quillmoss", "How long history is kept")
                }
                RetentionMenu {
                    id: retentionMenu

                    presenter: column.presenter
                }
            }
            QMButton {
                objectName: "clearHistory"
                anchors.verticalCenter: parent.verticalCenter
                kind: "secondary"
                title: qsTranslate("Quillmoss", "Clear History")
                enabled: column.presenter.hasEntries
                onClicked: clearQuestion.shown = true
            }
        }
    }
    Loader {
        width: column.width
        active: !column.presenter.hasEntries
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
    Column {
        width: column.width
        visible: column.presenter.hasEntries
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
                        count: column.presenter.allCount
                        on: !column.presenter.failedOnly
                        onClicked: column.presenter.failedOnly = false
                    }
                    FilterTab {
                        objectName: "failedTab"
                        height: parent.height
                        highlight: filterSlide
                        title: qsTranslate("Quillmoss", "Failed")
                        count: column.presenter.failedCount
                        on: column.presenter.failedOnly
                        onClicked: column.presenter.failedOnly = true
                    }
                }
            }
            SearchField {
                objectName: "historySearch"
                anchors.verticalCenter: parent.verticalCenter
                width: 260
                prompt: qsTranslate("Quillmoss", "Search history…")
                text: column.presenter.query
                onTextChanged: column.presenter.query = text
            }
        }
        Item {
            width: column.width
            visible: column.presenter.showsNoMatch
            height: visible ? noMatch.implicitHeight + 32 : 0

            EmptyState {
                id: noMatch

                objectName: "noMatch"
                y: 32
                width: Math.min(parent.width, 360)
                anchors.horizontalCenter: parent.horizontalCenter
                title: column.presenter.emptyTitle
                body: column.presenter.emptyBody
                glyph: "reading"
            }
        }
        Rectangle {
            objectName: "historyCard"
            width: column.width
            height: days.implicitHeight + 32
            radius: Metrics.radiusCard
            color: AppPalette.surface
            border.width: 1
            border.color: AppPalette.border

            HistoryDays {
                id: days

                x: 24
                y: 16
                width: parent.width - 48
                presenter: column.presenter
            }
        }
    }

    QMAlert {
        id: clearQuestion

        objectName: "clearQuestion"
        parent: column.Window.window !== null ? column.Window.window.contentItem : column
        title: qsTranslate("Quillmoss", "Clear all history?")
        message: qsTranslate("Quillmoss", "This removes the list of past updates. Copies kept for rolling back stay.")
        buttons: [{label: qsTranslate("Quillmoss", "Cancel"), role: "cancel"},
                  {label: qsTranslate("Quillmoss", "Clear History"), role: "destructive"}]
        onAnswered: index => {
            if (index === 1)
                column.presenter.clearHistory();
        }
        onClosed: shown = false
    }
}
