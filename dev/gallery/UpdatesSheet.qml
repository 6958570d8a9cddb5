import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The updates sheet of the gallery: the Updates page's pieces over the sample Mac's model after
// one scan, its first pending update marked a security fix and a week of updates recorded:
// error banners with and without a Terminal command, a long error, the poster line plain and
// highlighted, the recent-updates card and the completion toast; beside them the whole page
// with pending updates, with nothing waiting, and in the first scan.
Rectangle {
    id: sheet

    property UpdatesPagePresenter page
    property CompletionToastPresenter toast
    property QtObject table
    property QtObject quietPage
    property QtObject scanningPage
    // App icons are drawn off the main thread; the picture waits for them.
    property bool ready: false
    readonly property bool dark: Appearance.dark

    width: 820 + 24 + 940
    height: Math.max(column.implicitHeight, pages.implicitHeight) + 48
    color: AppPalette.canvas
    onDarkChanged: {
        ready = false;
        settle.restart();
    }

    Timer {
        id: settle

        interval: 1000
        running: true
        onTriggered: sheet.ready = true
    }

    component Caption: Text {
        textFormat: Text.PlainText
        font: Typography.font(Typography.SystemMonospaced, Metrics.textMini, Font.Normal, 0.2)
        color: AppPalette.inkFaint
    }

    Column {
        id: column

        x: 24
        y: 24
        width: 820 - 48
        spacing: Metrics.spacingLoose

        SmallCapsLabel { caption: "Error banner" }
        ErrorBanner {
            width: column.width
            message: "Couldn’t update Notes: the download ended early."
        }
        ErrorBanner {
            width: column.width
            message: sheet.page ? sheet.page.errorMessage : ""
            offersTerminal: sheet.page ? sheet.page.offersTerminal : false
        }
        Caption { text: "without a command; with one, the message wrapping and its tags shown as written" }

        SmallCapsLabel { caption: "Poster line" }
        PosterLine {
            width: column.width
            name: sheet.page ? sheet.page.posterName : ""
            subline: sheet.page ? sheet.page.posterSubline : ""
            iconPath: sheet.page ? sheet.page.posterIconPath : ""
        }
        Rectangle {
            width: column.width
            height: highlighted.height + 16
            radius: Metrics.radiusCard
            color: AppPalette.accentWash

            PosterLine {
                id: highlighted

                x: 8
                y: 8
                width: parent.width - 16
                name: "A name long enough to crowd the line and still keep clear of its button"
                subline: qsTranslate("Quillmoss", "Its developer marks this one critical. Worth doing now.")
                iconPath: ""
            }
        }
        Caption { text: "the featured update; below, highlighted (inset 8 on the accent tint), a long name" }

        SmallCapsLabel { caption: qsTranslate("Quillmoss", "Updated recently") }
        RecentUpdatesCard {
            width: column.width
            entries: sheet.page ? sheet.page.recentEntries : null
        }
        Caption { text: "newest first, each app once; the last app's bundle is gone: a clear square" }

        SmallCapsLabel { caption: "Completion toast" }
        Item {
            width: column.width
            height: toastView.height

            CompletionToast {
                id: toastView

                anchors.right: parent.right
                presenter: sheet.toast
            }
        }
        Caption { text: "three of four icons, the first on top, with Undo" }
    }

    Column {
        id: pages

        x: 820
        y: 24
        width: 940 - 24
        spacing: Metrics.spacingLoose

        SmallCapsLabel { caption: "Pending updates" }
        UpdatesPage {
            width: pages.width
            presenter: sheet.page
            table: sheet.table
        }
        SmallCapsLabel { caption: "Nothing waiting" }
        UpdatesPage {
            width: pages.width
            presenter: sheet.quietPage
            table: sheet.table
        }
        Caption { text: "a new page has not seen pending updates: the recent-updates card" }
        SmallCapsLabel { caption: "First scan" }
        UpdatesPage {
            width: pages.width
            presenter: sheet.scanningPage
            table: sheet.table
        }
    }
}
