import Quillmoss.Foundation
import QtQuick

// The lists sheet of the gallery: what list rows and the sidebar are made of, each in its
// states: the badges with their tips open, the cancel button, the tags of two records, changed
// versions, app icons, the search field, the row checkbox and the sidebar items, in the
// appearance and theme of the run. The inspector hands in the tags and a bundle with an icon,
// and takes the picture once every icon is drawn.
Rectangle {
    id: sheet

    // [{text, help}] of a record with every fact, and of one whose update is a major one.
    property var everyFact: []
    property var majorFact: []
    // An app bundle with an icon of its own.
    property string iconBundle
    readonly property bool ready: {
        for (let i = 0; i < icons.children.length; ++i) {
            if (!icons.children[i].loaded)
                return false;
        }
        return true;
    }

    width: 760
    height: column.implicitHeight + 48
    color: AppPalette.canvas

    SlidingHighlightGroup {
        id: highlight
    }

    Column {
        id: column

        x: 24
        y: 24
        width: sheet.width - 48
        spacing: 18

        SmallCapsLabel { caption: "Badges, hints and the cancel button" }
        Row {
            height: 90
            spacing: Metrics.spacingSection

            FailureBadge { reason: "Timed out." }
            FailureBadge {
                reason: "The download did not match the signature its developer published. Quillmoss kept the app you have."
                hovering: true
                tip.pinned: true
            }
            Item { width: 250; height: 1 }
            WaitBadge {
                reason: "Waits until Notes quits"
                tip.pinned: true
            }
            Item { width: 70; height: 1 }
            PasswordHint {}
            CancelButton { name: "Notes" }
            CancelButton {
                name: "Notes"
                hovering: true
            }
        }

        Rule { weight: 1 }

        SmallCapsLabel { caption: "Tags and versions" }
        Row {
            spacing: Metrics.spacingSnug

            Repeater {
                model: sheet.everyFact
                delegate: TagCapsule {
                    required property var modelData

                    text: modelData.text
                    help: modelData.help
                }
            }
            Item { width: 18; height: 1 }
            Repeater {
                model: sheet.majorFact
                delegate: TagCapsule {
                    required property var modelData

                    text: modelData.text
                    help: modelData.help
                }
            }
        }
        Grid {
            columns: 4
            columnSpacing: 24
            rowSpacing: 8

            ChangedVersion { installed: "1.2.3"; offered: "1.2.4" }
            ChangedVersion { installed: "1.9"; offered: "1.10" }
            ChangedVersion { installed: "2.0"; offered: "2.0.1" }
            ChangedVersion { installed: "3.1"; offered: "3.1" }
            ChangedVersion { installed: "abc"; offered: "xyz" }
            ChangedVersion { installed: "1.0"; offered: "1.0<b>" }
            ChangedVersion { installed: "14.2.1"; offered: "14.3.0-beta.2"; width: 0.85 * implicitWidth }
            ChangedVersion { installed: "14.2.1"; offered: "14.3.0-beta.2"; width: 0.5 * implicitWidth }
        }

        Rule { weight: 1 }

        SmallCapsLabel { caption: "App icons" }
        Row {
            id: icons

            spacing: Metrics.spacingLarge

            AppIcon { path: sheet.iconBundle; size: 18; anchors.verticalCenter: parent.verticalCenter }
            AppIcon { path: sheet.iconBundle; size: 24; anchors.verticalCenter: parent.verticalCenter }
            AppIcon { path: sheet.iconBundle; size: 32; anchors.verticalCenter: parent.verticalCenter }
            AppIcon { path: sheet.iconBundle + "/missing"; size: 18; anchors.verticalCenter: parent.verticalCenter }
            AppIcon { path: sheet.iconBundle + "/missing"; size: 24; anchors.verticalCenter: parent.verticalCenter }
            AppIcon { path: sheet.iconBundle + "/missing"; size: 32; anchors.verticalCenter: parent.verticalCenter }
        }

        Rule { weight: 1 }

        SmallCapsLabel { caption: "Search field and row checkbox" }
        Row {
            spacing: Metrics.spacingLarge

            SearchField { width: 260; prompt: qsTranslate("Quillmoss", "Search apps") }
            SearchField { width: 260; prompt: qsTranslate("Quillmoss", "Search apps"); text: "notes" }
        }
        Row {
            spacing: Metrics.spacingSection

            RowCheckbox { name: "Notes" }
            RowCheckbox { name: "Notes"; hovering: true }
            RowCheckbox { name: "Notes"; checked: true }
        }

        Rule { weight: 1 }

        SmallCapsLabel { caption: "Sidebar" }
        Row {
            spacing: Metrics.spacingSection

            Column {
                spacing: Metrics.spacingTight

                SidebarItem { title: qsTranslate("Quillmoss", "Updates"); symbol: "arrow.down.circle"; count: 3; selected: true; highlight: highlight }
                SidebarItem { title: qsTranslate("Quillmoss", "Apps"); symbol: "square.grid.2x2.fill"; count: 1234; hovering: true; highlight: highlight }
                SidebarItem { title: qsTranslate("Quillmoss", "Ignored"); symbol: "circle.slash"; count: 0; highlight: highlight }
                SidebarItem { title: qsTranslate("Quillmoss", "Tools"); symbol: "terminal"; count: 5; badge: qsTranslate("Quillmoss", "New"); highlight: highlight }
                SidebarItem { title: qsTranslate("Quillmoss", "History"); symbol: "clock.arrow.circlepath"; highlight: highlight }
            }
            Column {
                spacing: Metrics.spacingTight

                SidebarItem { title: qsTranslate("Quillmoss", "Updates"); symbol: "arrow.down.circle"; count: 3; compact: true; selected: true }
                SidebarItem { title: qsTranslate("Quillmoss", "Apps"); symbol: "square.grid.2x2.fill"; compact: true; hovering: true }
                SidebarItem { title: qsTranslate("Quillmoss", "Tools"); symbol: "terminal"; badge: qsTranslate("Quillmoss", "New"); compact: true }
            }
        }
    }
}
