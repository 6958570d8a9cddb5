import Quillmoss.Foundation
import Quillmoss.Detail
import Quillmoss.Pages
import QtQuick

// The top of the detail sheet: the app's icon, its status word and name, then either the
// version on offer with its tags, wait badge, size and release date, or the installed version
// with the bundle's place and source (and Setapp's panel for an app Setapp manages).
Row {
    id: header

    property DetailPresenter presenter: null
    readonly property bool offers: header.presenter !== null && header.presenter.hasVersionChange
    readonly property font valueFont: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)

    spacing: Metrics.spacingLarge

    AppIcon {
        path: header.presenter !== null ? header.presenter.appPath : ""
        size: 52
        Accessible.ignored: true
    }
    Column {
        width: Math.max(0, header.width - 52 - header.spacing)
        spacing: Metrics.spacingSmall

        SmallCapsLabel {
            width: parent.width
            caption: header.presenter !== null ? header.presenter.statusWord : ""
            color: AppPalette.inkSecondary
        }
        Text {
            width: parent.width
            text: header.presenter !== null ? header.presenter.name : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Typography.font(Typography.ArchivoExtraBold, Metrics.titleLarge)
            color: AppPalette.ink
        }
        Row {
            objectName: "versionChange"
            visible: header.offers
            spacing: Metrics.spacingSmall

            Text {
                anchors.baseline: offered.baseline
                text: header.presenter !== null ? header.presenter.installedVersionText : ""
                textFormat: Text.PlainText
                font: header.valueFont
                color: AppPalette.inkSecondary
            }
            SymbolImage {
                anchors.verticalCenter: offered.verticalCenter
                name: "arrow.right"
                size: 11
                weight: "semibold"
                color: AppPalette.inkSecondary
                Accessible.role: Accessible.Graphic
                Accessible.name: qsTranslate("Quillmoss", "to")
            }
            Text {
                id: offered

                text: header.presenter !== null ? header.presenter.offeredVersionText : ""
                textFormat: Text.PlainText
                font: Typography.font(Typography.ArchivoExtraBold, Metrics.titleCompact)
                color: AppPalette.ink
            }
            Repeater {
                model: header.presenter !== null ? header.presenter.tags : null

                TagCapsule {
                    required property factTag row

                    text: row.text
                    help: row.help

                    // The row is as tall as the offered version, which stands at its top.
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            WaitBadge {
                anchors.verticalCenter: offered.verticalCenter
                visible: header.presenter !== null && header.presenter.waitNote !== ""
                reason: header.presenter !== null ? header.presenter.waitNote : ""
            }
        }
        Text {
            visible: header.offers
            text: header.presenter !== null ? header.presenter.sizeAndReleaseText : ""
            textFormat: Text.PlainText
            font: header.valueFont
            color: AppPalette.inkSecondary
        }
        Text {
            visible: !header.offers
            text: header.presenter !== null ? header.presenter.installedVersionText : ""
            textFormat: Text.PlainText
            font: header.valueFont
            color: AppPalette.inkSecondary
        }
        Text {
            objectName: "installedLine"
            width: parent.width
            visible: !header.offers
            text: header.presenter !== null ? header.presenter.installedLine : ""
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            font: header.valueFont
            color: AppPalette.inkSecondary
        }
        Item {
            width: parent.width
            height: setapp.implicitHeight + 4
            visible: !header.offers && header.presenter !== null && header.presenter.isSetappManaged

            SetappPanel {
                id: setapp

                y: 4
                width: parent.width
                newerText: header.presenter !== null ? header.presenter.setappNewerText : ""
                clientInstalled: header.presenter !== null && header.presenter.setappInstalled
                onOpenClient: header.presenter.openSetapp()
            }
        }
    }
}
