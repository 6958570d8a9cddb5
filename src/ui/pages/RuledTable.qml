import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T

// The table of pending updates, drawn from its RuledTablePresenter (`presenter`): the header
// of column captions with the select-all box and the two sort buttons, a hairline, then the
// built rows separated by hairlines, with the App Store note above the first store-only row,
// and a sentinel that builds the next rows when it comes into view. It draws no card of its
// own. The first rows fade in one after another when the presenter says so.
Item {
    id: table

    property RuledTablePresenter presenter: null
    readonly property real actionWidth: presenter?.actionColumnWidth ?? 104
    readonly property bool showsSize: presenter?.showsSize ?? false
    readonly property alias header: header
    readonly property alias rows: rows

    implicitWidth: 760
    implicitHeight: column.implicitHeight + 32

    Component.onCompleted: presenter?.appeared()

    // A column head that sorts: its caption in ink with a chevron while it is the sort column.
    component SortButton: T.AbstractButton {
        id: sortButton

        property string key
        property string caption
        property bool trailing: false
        property RuledTablePresenter presenter: null
        readonly property bool active: sortButton.presenter?.sortKey === sortButton.key
        // None while the column is not the sort column.
        readonly property string chevron: active ? sortButton.presenter?.sortAscending ?? true ? "chevron.up" : "chevron.down"
                                                 : ""

        objectName: "sort." + key
        implicitHeight: label.implicitHeight
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: caption
        Accessible.selected: active
        onClicked: sortButton.presenter?.sortBy(sortButton.key)

        FlatButtonStyle {
            anchors.fill: parent
            pressed: sortButton.pressed

            Row {
                id: label

                anchors.verticalCenter: parent.verticalCenter
                anchors.left: sortButton.trailing ? undefined : parent.left
                anchors.right: sortButton.trailing ? parent.right : undefined
                spacing: 3
                layoutDirection: sortButton.trailing ? Qt.RightToLeft : Qt.LeftToRight

                SmallCapsLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    caption: sortButton.caption
                    color: sortButton.active ? AppPalette.ink : AppPalette.inkSecondary
                }
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: sortButton.chevron !== ""
                    name: sortButton.chevron
                    size: 8
                    weight: "semibold"
                    color: AppPalette.ink
                }
            }
        }
        FocusRing {
            focused: sortButton.visualFocus
            inset: -3
            radius: Metrics.radiusTiny
        }
    }

    Column {
        id: column

        x: 12
        y: 16
        width: table.width - 24
        spacing: 0

        move: Transition {
            enabled: !Motion.reduceMotion

            NumberAnimation {
                properties: "y"
                duration: Motion.springMilliseconds(0.28)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.spring(0.28)
            }
        }

        Item {
            id: header

            width: column.width
            height: headerRow.implicitHeight + 12

            RowLayout {
                id: headerRow

                x: 12
                width: parent.width - 24
                spacing: Metrics.spacingMedium

                Item {
                    Layout.preferredWidth: 16
                    Layout.preferredHeight: 16

                    RowCheckbox {
                        objectName: "selectAll"
                        visible: table.presenter?.hasSelectable ?? false
                        checked: table.presenter?.allSelected ?? false
                        onClicked: table.presenter?.selectAll()
                    }
                }
                SortButton {
                    Layout.fillWidth: true
                    presenter: table.presenter
                    key: "name"
                    caption: qsTranslate("Quillmoss", "App")
                }
                SmallCapsLabel {
                    Layout.preferredWidth: table.presenter?.installedWidth ?? 106
                    caption: qsTranslate("Quillmoss", "Installed")
                }
                SmallCapsLabel {
                    Layout.preferredWidth: table.presenter?.availableWidth ?? 106
                    caption: qsTranslate("Quillmoss", "Available")
                }
                SortButton {
                    visible: table.showsSize
                    presenter: table.presenter
                    Layout.preferredWidth: table.presenter?.sizeWidth ?? 72
                    key: "size"
                    caption: qsTranslate("Quillmoss", "Size")
                    trailing: true
                }
                Item {
                    Layout.preferredWidth: table.actionWidth + 44
                    Layout.preferredHeight: 1
                }
            }
        }

        Rule {}

        Repeater {
            id: rows

            model: table.presenter

            delegate: RuledTableEntry {}
        }

        PageSentinel {
            visible: table.presenter?.hasMore ?? false
            onReach: table.presenter?.reach()
        }
    }
}
