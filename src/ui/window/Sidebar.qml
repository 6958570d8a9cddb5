import Quillmoss.Foundation
import Quillmoss.Window
import QtQuick

// The window's leading column: the mark, whose click turns it and switches the appearance, one
// entry per page with its count or badge, the notice of the program's own update, and the
// footer that collapses the column and opens Settings.
//   presenter  the window's SidebarPresenter
//   window     the window's SheetViewPresenter, which holds the page and the collapsed flag
//   updater    the program's own updater (availableVersion, canCheck, checkForUpdates()), or
//              null where none runs
Item {
    id: sidebar

    objectName: "sidebar"
    required property SidebarPresenter presenter
    required property SheetViewPresenter window
    property SelfUpdater updater: null
    readonly property bool collapsed: window.sidebarCollapsed
    readonly property bool reduceMotion: Motion.reduceMotion
    readonly property bool showsNotice: updater !== null && updater.availableVersion !== ""
    // The mark's turn in degrees and how far it is raised, 0 to 1.
    property real turn: 0
    property real lift: 0
    // 0 expanded, 1 collapsed: every size that depends on the flag follows it.
    property real fold: collapsed ? 1 : 0

    width: 236 + (76 - 236) * fold
    implicitWidth: width
    clip: true

    function between(expanded, folded) {
        return expanded + (folded - expanded) * fold;
    }

    Behavior on fold {
        NumberAnimation {
            duration: sidebar.reduceMotion ? Motion.milliseconds(0.15) : Motion.springMilliseconds(0.5)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: sidebar.reduceMotion ? Motion.easeOut : Motion.spring(0.5)
        }
    }

    Connections {
        target: sidebar.presenter

        function onMarkChanged() {
            sidebar.followMark();
        }
    }

    // The presenter moves the mark in steps; the view animates each and reports its end.
    function followMark() {
        if (presenter.markTurn === 90) {
            raise.restart();
        } else if (presenter.markTurn === 360) {
            finish.restart();
            settle.restart();
        } else {
            finish.stop();
            turn = 0;
        }
    }

    ParallelAnimation {
        id: raise

        NumberAnimation {
            target: sidebar
            property: "turn"
            to: 90
            duration: Motion.milliseconds(0.22)
            easing.type: Easing.InQuad
        }
        NumberAnimation {
            target: sidebar
            property: "lift"
            to: 1
            duration: Motion.milliseconds(0.22)
            easing.type: Easing.InQuad
        }
        onFinished: sidebar.presenter.markRaised()
    }
    NumberAnimation {
        id: finish

        target: sidebar
        property: "turn"
        to: 360
        duration: Motion.springMilliseconds(0.8, 0.68)
        easing.type: Easing.BezierSpline
        easing.bezierCurve: Motion.spring(0.8, 0.68)
        onFinished: sidebar.presenter.markSettled()
    }
    SequentialAnimation {
        id: settle

        PauseAnimation {
            duration: 120
        }
        NumberAnimation {
            target: sidebar
            property: "lift"
            to: 0
            duration: Motion.springMilliseconds(0.55, 0.55)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.spring(0.55, 0.55)
        }
    }

    // Control-Command-S anywhere in the window, though nothing shows it.
    Shortcut {
        objectName: "toggleSidebarShortcut"
        sequence: "Meta+Ctrl+S"
        context: Qt.WindowShortcut
        onActivated: sidebar.presenter.toggleCollapsed()
    }

    Item {
        id: markSlot

        objectName: "mark"
        x: 16 + sidebar.between(8, 0)
        y: sidebar.between(38, 54)
        width: sidebar.width - 32 - sidebar.between(8, 0)
        height: face.height
        Accessible.role: Accessible.Button
        Accessible.name: qsTranslate("Quillmoss", "Quillmoss")
        Accessible.onPressAction: sidebar.presenter.turnMark()

        // The wordmark fits the expanded column; collapsed, the quill at its start stands alone.
        Item {
            id: face

            readonly property real aspect: logo.implicitHeight > 0 ? logo.implicitWidth / logo.implicitHeight : 1
            readonly property real markHeight: sidebar.between(Math.min(72, (236 - 32 - 8) / aspect), 40)

            x: sidebar.between(0, (markSlot.width - width) / 2)
            width: sidebar.between(markHeight * aspect, markHeight)
            height: markHeight
            transform: [
                Rotation {
                    origin.x: face.width / 2
                    origin.y: face.height / 2
                    axis {
                        x: 0.12
                        y: 1
                        z: 0
                    }
                    angle: sidebar.turn
                },
                Scale {
                    origin.x: face.width / 2
                    origin.y: face.height / 2
                    xScale: 1 + 0.1 * sidebar.lift
                    yScale: 1 + 0.1 * sidebar.lift
                },
                Translate {
                    y: -5 * sidebar.lift
                }
            ]

            // Deeper than the mark, so the shadow below it is not cut off.
            Item {
                id: quill

                width: parent.width
                height: parent.height + 16
                clip: true

                // A coarse black copy drawn large stands for the soft shadow of the lifted mark;
                // a blur effect would build shaders at run time for a moment's shadow.
                Image {
                    y: 6 * sidebar.lift
                    width: logo.width
                    height: logo.height
                    visible: sidebar.lift > 0
                    opacity: 0.18 * sidebar.lift
                    sourceSize.height: 10
                    smooth: true
                    source: visible ? "image://template/Logo?color=%23000000" : ""
                }
                Image {
                    id: logo

                    width: face.markHeight * face.aspect
                    height: face.markHeight
                    sourceSize.height: 144
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    source: "image://template/Logo?color=" + encodeURIComponent(AppPalette.ink)
                }
            }
            TapHandler {
                onTapped: sidebar.presenter.turnMark()
            }
        }
    }

    SlidingHighlightGroup {
        id: entryHighlight

        animated: !sidebar.reduceMotion
        response: 0.3
        damping: 0.86
    }

    Column {
        id: pages

        objectName: "pageEntries"
        x: 16
        y: markSlot.y + markSlot.height + sidebar.between(44, 60)
        width: sidebar.width - 32
        spacing: Metrics.spacingTight

        Repeater {
            model: sidebar.presenter.entries

            Column {
                id: entry

                required property sidebarEntry row
                readonly property int tab: row.page.tab
                readonly property bool ruled: row.ruled

                width: pages.width

                // The rule between the pages of apps and the pages of what was done, with the
                // column's spacing below it as above.
                Item {
                    width: entry.width
                    height: entry.ruled ? 8 + 1 + 8 + pages.spacing : 0
                    visible: entry.ruled
                    Accessible.ignored: true

                    Rectangle {
                        x: 12
                        y: 8
                        width: parent.width - 24
                        height: 1
                        color: AppPalette.hairline
                    }
                }
                SidebarItem {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: implicitWidth
                    title: entry.row.page.title
                    symbol: entry.row.page.symbol
                    count: entry.row.counted ? entry.row.count : undefined
                    badge: entry.row.badge
                    selected: sidebar.window.tab === entry.tab
                    compact: sidebar.collapsed
                    highlight: entryHighlight
                    onClicked: sidebar.window.tab = entry.tab
                }
            }
        }
    }

    // Pinned to the bottom, but never closer than 24 to the entries: on a short window the
    // column runs off the bottom rather than the footer sliding over the entries.
    Column {
        id: bottom

        objectName: "sidebarFooter"
        x: 16
        y: Math.max(sidebar.height - 16 - height, pages.y + pages.height + 24)
        width: sidebar.width - 32
        spacing: 0

        Item {
            id: noticeSlot

            width: bottom.width
            height: notice.opacity > 0 ? notice.height + 8 : 0
            visible: notice.opacity > 0

            QuillmossUpdateNotice {
                id: notice

                objectName: "updateNotice"
                x: sidebar.between(12, 6)
                version: sidebar.updater ? sidebar.updater.availableVersion : ""
                enabled: sidebar.updater !== null && sidebar.updater.canCheck
                compact: sidebar.collapsed
                opacity: sidebar.showsNotice ? 1 : 0
                onClicked: sidebar.updater.checkForUpdates()

                Behavior on opacity {
                    NumberAnimation {
                        duration: Motion.milliseconds(0.2)
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: Motion.easeOut
                    }
                }
            }
        }
        Column {
            width: bottom.width
            spacing: Metrics.spacingTight

            SidebarItem {
                objectName: "collapseEntry"
                anchors.horizontalCenter: parent.horizontalCenter
                width: implicitWidth
                title: sidebar.presenter.collapseTitle
                symbol: "sidebar.left"
                compact: sidebar.collapsed
                onClicked: sidebar.presenter.toggleCollapsed()
            }
            SidebarItem {
                anchors.horizontalCenter: parent.horizontalCenter
                width: implicitWidth
                title: qsTranslate("Quillmoss", "Settings")
                symbol: "gearshape"
                compact: sidebar.collapsed
                onClicked: sidebar.presenter.openSettings()
            }
        }
    }
}
