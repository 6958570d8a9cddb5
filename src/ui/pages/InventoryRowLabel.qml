import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// What an app's row reads as, drawn as the row's button: the app with its tags and source, a
// mark when an earlier version can come back, the installed version, the status cell and the
// chevron, over the button's press and under its focus ring.
//   row           the InventoryRowPresenter of the app, or null
//   statusWidth   the status column shared by every row
//   hovering, pressed, focused   the row's and its button's state
Item {
    id: label

    property InventoryRowPresenter row: null
    property real statusWidth: 140
    property bool hovering: false
    property bool pressed: false
    property bool focused: false
    readonly property string spokenStatus: status.spoken

    implicitHeight: Math.max(identity.implicitHeight, 36)

    FlatButtonStyle {
        anchors.fill: parent
        pressed: label.pressed
    }

    Row {
        id: identity

        anchors.left: parent.left
        anchors.right: mark.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: Metrics.spacingLarge

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            path: label.row?.iconPath ?? ""
            size: 36
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, identity.width - 52)
            spacing: 3

            Row {
                width: parent.width
                spacing: Metrics.spacingSmall

                Text {
                    id: name

                    width: Math.min(implicitWidth, parent.width - tags.width - (tags.width > 0 ? 8 : 0))
                    text: label.row?.displayName ?? ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: AppPalette.ink
                    font: Typography.font(Typography.ArchivoMedium, Metrics.textCallout)
                }
                Row {
                    id: tags

                    anchors.verticalCenter: name.verticalCenter
                    spacing: Metrics.spacingTight

                    Repeater {
                        model: label.row?.tags ?? null

                        delegate: TagCapsule {
                            required property factTag row

                            text: row.text
                            help: row.help
                        }
                    }
                }
            }
            Text {
                objectName: "secondLine"
                width: parent.width
                text: label.row?.secondLine ?? ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: (label.row?.secondLineIsFailure ?? false) ? AppPalette.alert : AppPalette.inkSecondary
                font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)

                HoverTip {
                    text: (label.row?.secondLineIsFailure ?? false) ? "" : label.row?.sourceTip ?? ""
                    enabled: !(label.row?.secondLineIsFailure ?? false)
                }
            }
        }
    }
    Item {
        id: mark

        anchors.right: version.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24

        SymbolImage {
            objectName: "rollbackMark"
            anchors.centerIn: parent
            visible: label.row?.canRollBack ?? false
            name: "arrow.uturn.backward"
            size: 11
            weight: "medium"
            color: AppPalette.accent
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTranslate("Quillmoss", "Rollback available")
        }
        HoverTip {
            enabled: label.row?.canRollBack ?? false
            text: qsTranslate("Quillmoss", "Previous version available")
        }
    }
    RowValueText {
        id: version

        anchors.right: status.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 120
        text: label.row?.installedVersion ?? ""
    }
    InventoryStatusCell {
        id: status

        anchors.right: chevron.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: label.statusWidth
        row: label.row
    }
    ChevronCircle {
        id: chevron

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        hovering: label.hovering
        opacity: label.hovering ? 1 : 0

        Behavior on opacity {
            enabled: !Motion.reduceMotion
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutCubic
            }
        }
    }
    FocusRing {
        anchors.fill: parent
        focused: label.focused
        inset: -3
        radius: Metrics.radiusRow
    }
}
