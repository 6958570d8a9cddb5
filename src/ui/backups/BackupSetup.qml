import Quillmoss.Backups
import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick
import QtQuick.Templates as T

// The setup panel that ends the empty Backups page: earlier versions on or off, whose data is
// saved with them, where the backups live, each with its control, and a link to the backup
// settings. "All apps…" asks the presenter for the review of every app's data, which the host
// supplies as `reviewSheet`; without one nothing opens.
//   presenter     a BackupSetupPresenter
//   reviewSheet   the review made over the window while the presenter reviews; its presenter
//                 signals `closed` when it goes
Rectangle {
    id: setup

    required property BackupSetupPresenter presenter
    property Component reviewSheet: null

    implicitWidth: 520
    implicitHeight: column.implicitHeight + 32
    radius: Metrics.radiusCard
    color: AppPalette.surface
    border.width: 1
    border.color: AppPalette.border

    Connections {
        target: setup.presenter

        function onReviewRequested() {
            if (setup.reviewSheet === null)
                setup.presenter.endReview();
        }
    }

    component SetupRow: Item {
        id: row

        property string title
        property string detail
        property string symbol
        default property alias control: controlSlot.data

        width: parent.width
        implicitHeight: Math.max(30, texts.implicitHeight, controlSlot.childrenRect.height) + 24

        Rectangle {
            id: tile

            anchors.verticalCenter: parent.verticalCenter
            width: 30
            height: 30
            radius: Metrics.radiusChip
            color: AppPalette.control
            Accessible.ignored: true

            SymbolImage {
                anchors.centerIn: parent
                name: row.symbol
                size: 13
                weight: "medium"
                color: AppPalette.ink
            }
        }
        Column {
            id: texts

            anchors.left: tile.right
            anchors.leftMargin: 12
            anchors.right: controlSlot.left
            anchors.rightMargin: controlSlot.width > 0 ? 12 : 0
            anchors.verticalCenter: parent.verticalCenter
            spacing: Metrics.spacingHairline

            Text {
                width: parent.width
                text: row.title
                wrapMode: Text.Wrap
                color: AppPalette.ink
                font: Typography.font(Typography.ArchivoMedium, Metrics.textEmphasis)
            }
            Text {
                objectName: "setupDetail"
                width: parent.width
                text: row.detail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppPalette.inkSecondary
                font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
            }
        }
        Item {
            id: controlSlot

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }

    Column {
        id: column

        x: 16
        y: 16
        width: setup.width - 32

        SetupRow {
            objectName: "earlierVersionsRow"
            title: qsTranslate("Quillmoss", "Earlier versions")
            detail: setup.presenter.versionsDetail
            symbol: "arrow.uturn.backward"

            Toggle34 {
                objectName: "keepPreviousSwitch"
                label: qsTranslate("Quillmoss", "Earlier versions")
                labelShown: false
                isOn: setup.presenter.keepPrevious
                onToggled: value => setup.presenter.keepPrevious = value
            }
        }
        Rule {
            weight: 1
        }
        SetupRow {
            objectName: "appDataRow"
            title: qsTranslate("Quillmoss", "App data")
            detail: setup.presenter.dataDetail
            symbol: "externaldrive"

            QMButton {
                objectName: "allApps"
                visible: setup.presenter.showsAllApps
                kind: "compact"
                title: qsTranslate("Quillmoss", "All apps…")
                onClicked: setup.presenter.reviewAllApps()
            }
        }
        Rule {
            weight: 1
        }
        SetupRow {
            objectName: "whereRow"
            title: qsTranslate("Quillmoss", "Where")
            detail: setup.presenter.whereDetail
            symbol: "folder"

            QMButton {
                objectName: "changeLocation"
                kind: "compact"
                title: qsTranslate("Quillmoss", "Change…")
                onClicked: setup.presenter.changeLocation()
            }
        }
        Item {
            width: parent.width
            height: 8
        }
        Item {
            width: parent.width
            height: settingsLink.implicitHeight

            T.AbstractButton {
                id: settingsLink

                objectName: "moreOptions"
                anchors.right: parent.right
                implicitWidth: linkRow.implicitWidth
                implicitHeight: 22
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                text: qsTranslate("Quillmoss", "More options in Settings")
                Accessible.role: Accessible.Button
                Accessible.name: settingsLink.text
                onClicked: setup.presenter.openSettings()

                TextLinkButtonStyle {
                    id: linkStyle

                    anchors.fill: parent
                    pressed: settingsLink.pressed
                    hovering: settingsLink.hovered
                    focused: settingsLink.visualFocus
                    rest: AppPalette.inkSecondary
                    hover: AppPalette.ink

                    Row {
                        id: linkRow

                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Metrics.spacingTight

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: settingsLink.text
                            font: Typography.font(Typography.ArchivoMedium, Metrics.textSmall)
                            color: linkStyle.color
                        }
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "arrow.up.right"
                            size: 9
                            weight: "semibold"
                            color: linkStyle.color
                        }
                    }
                }
            }
        }
    }

    // The review over the whole window, dimmed behind it and taking every press and scroll.
    ModalLayer {
        objectName: "reviewOverlay"
        parent: setup.Window.window !== null ? setup.Window.window.contentItem : setup
        anchors.fill: parent
        visible: reviewLoader.active
        z: 20

        Loader {
            id: reviewLoader

            objectName: "reviewSheet"
            anchors.centerIn: parent
            active: setup.presenter.reviewing && setup.reviewSheet !== null
            sourceComponent: setup.reviewSheet
            onLoaded: (item as Item).forceActiveFocus()
        }
    }
    // The sheet's presenter tells when it goes.
    Connections {
        target: reviewLoader.item !== null ? (reviewLoader.item as DataBackupReview).presenter : null

        function onClosed() {
            setup.presenter.endReview();
        }
    }
}
