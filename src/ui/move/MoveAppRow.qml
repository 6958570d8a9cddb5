import Quillmoss.Foundation
import Quillmoss.Move
import QtQuick

// One app of a move import's groups: its box (installable ones only), icon, name and route or
// detail, its failure, and its mark or button at the trailing edge.
//   row          the presenter's row of the app
//   presenter    the MoveImportPresenter the row comes from, which decodes its icon and takes
//                its clicks; its group hands it over as the row is made
//   selectable   shows the box, locked while the import runs
Item {
    id: appRow

    required property moveImportApp row
    property MoveImportPresenter presenter: null
    property bool selectable: false

    height: Math.max(40, texts.implicitHeight + 12)

    Row {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: Metrics.spacingMedium

        RowCheckbox {
            anchors.verticalCenter: parent.verticalCenter
            visible: appRow.selectable
            name: appRow.row.name
            checked: appRow.row.checked
            enabled: !appRow.row.locked
            onClicked: appRow.presenter.toggle(appRow.row.index)
        }
        MoveAppIcon {
            anchors.verticalCenter: parent.verticalCenter
            size: 24
            bundlePath: appRow.row.iconPath
            images: appRow.presenter
            index: appRow.row.index
            hasIcon: appRow.row.hasIcon
        }
        Column {
            id: texts

            anchors.verticalCenter: parent.verticalCenter
            spacing: 1

            Row {
                spacing: Metrics.spacingSmall

                Text {
                    id: nameText

                    width: Math.min(implicitWidth, 300)
                    text: appRow.row.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: AppPalette.ink
                    font: Typography.font(Typography.ArchivoMedium, Metrics.textLarge, Font.Medium)
                }
                Text {
                    anchors.baseline: nameText.baseline
                    // Installable rows tell their route, the others where to get them.
                    text: appRow.row.route !== "" ? appRow.row.route : appRow.row.detail
                    textFormat: Text.PlainText
                    color: AppPalette.inkSecondary
                    font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
                }
            }
            Text {
                width: Math.min(implicitWidth, appRow.width - 160)
                visible: text !== ""
                text: appRow.row.failure
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppPalette.alert
                font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
            }
        }
    }
    MoveStateMark {
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        mark: appRow.row.mark
        failure: appRow.row.failure
    }
    QMButton {
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        visible: appRow.row.action !== ""
        kind: "compact"
        title: appRow.row.action === "store" ? qsTranslate("Quillmoss", "Open in App Store")
                                             : qsTranslate("Quillmoss", "Open page")
        onClicked: appRow.row.action === "store" ? appRow.presenter.openAppStore(appRow.row.index)
                                                 : appRow.presenter.openPage(appRow.row.index)
    }
}
