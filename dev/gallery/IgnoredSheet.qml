import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The Ignored page's pieces in the gallery: the skipped-versions card over the card of ignored
// apps, with two apps ignored (one selected) and one offered version skipped.
Rectangle {
    id: sheet

    required property QtObject page

    width: 900
    height: column.implicitHeight + 48
    color: AppPalette.canvas

    Column {
        id: column

        x: 24
        y: 24
        width: parent.width - 48
        spacing: Metrics.spacingSection

        SkippedVersionsCard {
            width: parent.width
            rows: sheet.page.skippedRows
        }
        Rectangle {
            width: parent.width
            height: ignored.implicitHeight + 24
            radius: Metrics.radiusCard
            color: AppPalette.surface
            border.width: 1
            border.color: AppPalette.border

            Column {
                id: ignored

                x: 24
                y: 12
                width: parent.width - 48

                Row {
                    x: 12
                    height: 28
                    spacing: Metrics.spacingLarge

                    RowCheckbox {
                        anchors.verticalCenter: parent.verticalCenter
                        checked: sheet.page.allSelected
                        Accessible.name: qsTranslate("Quillmoss", "Select every app set aside")
                        onClicked: sheet.page.toggleAll()
                    }
                    SmallCapsLabel {
                        anchors.verticalCenter: parent.verticalCenter
                        caption: qsTranslate("Quillmoss", "App")
                    }
                }
                Rule {
                    width: parent.width
                }
                Repeater {
                    id: listed

                    model: sheet.page.listedRows

                    delegate: Column {
                        id: entry

                        required property int index
                        required property string appId
                        required property string name
                        required property string bundleId
                        required property string iconPath
                        required property string installedVersion

                        width: ignored.width

                        IgnoredRow {
                            width: parent.width
                            name: entry.name
                            bundleId: entry.bundleId
                            iconPath: entry.iconPath
                            installedVersion: entry.installedVersion
                            isSelected: sheet.page.isSelected(entry.appId)
                            onToggle: sheet.page.toggle(entry.appId)
                            onRestore: sheet.page.restore(entry.appId)
                        }
                        Rule {
                            width: parent.width
                            visible: entry.index < listed.count - 1
                        }
                    }
                }
            }
        }
    }
}
