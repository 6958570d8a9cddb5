import Quillmoss.Backups
import Quillmoss.Foundation
import QtQuick

// The row over the backup list: the three filter tabs with their counts on their tray and the
// search field, or the selection bar while the page selects; the select button always last.
//   presenter   the page's BackupsPagePresenter
Item {
    id: header

    required property BackupsPagePresenter presenter

    implicitHeight: 40

    readonly property bool selecting: presenter.selecting

    Row {
        objectName: "tabsAndSearch"
        anchors.verticalCenter: parent.verticalCenter
        spacing: Metrics.spacingMedium
        // Hidden, not gone, while selecting: the query stays in the field and narrows the list.
        // It fades out as the selection bar comes in, and back when it leaves.
        opacity: !header.selecting ? 1 : 0
        visible: opacity > 0
        enabled: !header.selecting

        Behavior on opacity {
            enabled: !Motion.reduceMotion

            NumberAnimation {
                duration: Motion.milliseconds(Motion.crossFadeSeconds)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.easeOut
            }
        }

        Rectangle {
            objectName: "tabTray"
            anchors.verticalCenter: parent.verticalCenter
            width: tabs.implicitWidth + 8
            height: 40
            radius: Metrics.radiusRow
            color: AppPalette.control

            BackupFilterTabs {
                id: tabs

                x: 4
                y: 4
                height: 32
                presenter: header.presenter
            }
        }
        SearchField {
            id: search

            objectName: "backupSearch"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(260, Math.max(120, header.width - tabs.implicitWidth - selectButton.width - 32))
            prompt: qsTranslate("Quillmoss", "Search backups…")
            Component.onCompleted: text = header.presenter.query
            onTextChanged: header.presenter.query = text
            onFocusedChanged: header.presenter.searchFocused = focused

            // A focus request clears the query from outside.
            Connections {
                target: header.presenter

                function onSearchChanged() {
                    if (search.text !== header.presenter.query)
                        search.text = header.presenter.query;
                }
            }
        }
    }
    // Made anew each time the page starts selecting.
    Loader {
        id: selectionBar

        objectName: "selectionBarSlot"
        anchors.left: parent.left
        anchors.right: selectButton.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        active: header.selecting
        visible: active
        Component.onCompleted: selectionBar.setSource("SelectionBar.qml", {"presenter": header.presenter.selectionBar})
    }
    SelectButton {
        id: selectButton

        objectName: "selectButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        selecting: header.selecting
        count: header.presenter.selectedCount
        onClicked: header.presenter.toggleSelecting()
    }
}
