// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import Quillmoss.MenuBar
import QtQuick

// The menu bar sheet of the gallery: the tray panel over the sample Mac in seven states.
Rectangle {
    id: sheet

    required property QtObject upToDate
    required property QtObject checking
    required property QtObject failedChecks
    required property QtObject securityFix
    required property QtObject nineShown
    required property QtObject runningQueue
    required property QtObject paused
    // The icons are drawn off the main thread and a new appearance fades in: the picture waits.
    property bool ready: false
    readonly property bool dark: Appearance.dark

    width: grid.width + 64
    height: grid.height + 64
    color: Palette.surface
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

    component Caption: Text {
        textFormat: Text.PlainText
        font: Typography.font(Typography.SystemMonospaced, Metrics.textMini, Font.Normal, 0.2)
        color: Palette.inkFaint
    }
    component Shown: Column {
        property string caption
        property QtObject presenter

        spacing: Metrics.spacingSnug

        Caption {
            text: parent.caption
        }
        Rectangle {
            width: 342
            height: panel.height + 2
            color: "transparent"
            border.width: 1
            border.color: Palette.hairline

            MenuBarPanel {
                id: panel

                x: 1
                y: 1
                height: implicitHeight
                presenter: parent.parent.presenter
            }
        }
    }

    Grid {
        id: grid

        x: 32
        y: 32
        columns: 4
        columnSpacing: 32
        rowSpacing: 32

        Shown {
            caption: "up to date"
            presenter: sheet.upToDate
        }
        Shown {
            caption: "checking"
            presenter: sheet.checking
        }
        Shown {
            caption: "two checks failed"
            presenter: sheet.failedChecks
        }
        Shown {
            caption: "a security fix"
            presenter: sheet.securityFix
        }
        Shown {
            caption: "nine pending, all shown"
            presenter: sheet.nineShown
        }
        Shown {
            caption: "a running queue"
            presenter: sheet.runningQueue
        }
        Shown {
            caption: "paused, installs held"
            presenter: sheet.paused
        }
    }
}
