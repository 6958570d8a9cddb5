import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick
import QtQuick.Controls as Controls

// The search list that adds apps to the manual list: a focused search field over the
// candidates the query finds, 280 wide; a pick says `picked` with the app's id.
//   candidates   the list of apps to pick from, in display order
Rectangle {
    id: picker

    property var candidates: null
    readonly property alias presenter: presenter
    readonly property alias field: field

    signal picked(string id)

    implicitWidth: 280
    implicitHeight: column.implicitHeight + 24
    color: AppPalette.canvas

    function focusSearch() {
        field.forceActiveFocus();
    }

    Component.onCompleted: focusSearch()

    ManualAppPickerPresenter {
        id: presenter

        candidates: picker.candidates
        query: field.text
    }

    Column {
        id: column

        x: 12
        y: 12
        width: parent.width - 24
        spacing: 8

        Rectangle {
            width: parent.width
            height: 30
            radius: Metrics.radiusField
            color: AppPalette.surface
            border.width: 1
            border.color: field.activeFocus ? AppPalette.inkFaint : AppPalette.hairline

            SymbolImage {
                id: glass

                x: 8
                anchors.verticalCenter: parent.verticalCenter
                name: "magnifyingglass"
                size: 12
                weight: "medium"
                color: AppPalette.inkSecondary
            }
            TextInput {
                id: field

                anchors.left: glass.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                clip: true
                color: AppPalette.ink
                font: Typography.font(Typography.ArchivoRegular, 13)
                Accessible.name: qsTranslate("Quillmoss", "Search apps")

                Text {
                    visible: field.text === ""
                    text: qsTranslate("Quillmoss", "Search apps")
                    color: AppPalette.inkSecondary
                    font: field.font
                }
            }
        }
        ListView {
            id: list

            width: parent.width
            height: presenter.listHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: presenter.rows
            Controls.ScrollBar.vertical: Controls.ScrollBar {}

            delegate: PickerRow {
                readonly property ListView view: ListView.view as ListView
                // The list stands in the picker's column.
                readonly property ManualAppPicker owner: view !== null ? view.parent.parent as ManualAppPicker : null

                width: view !== null ? view.width : implicitWidth
                onClicked: owner.picked(row.id)
            }

            Text {
                visible: presenter.showsNoMatches
                padding: 8
                text: qsTranslate("Quillmoss", "No matches")
                color: AppPalette.inkSecondary
                font: Typography.font(Typography.ArchivoRegular, 13)
            }
        }
    }
}
