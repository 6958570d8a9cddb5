import Quillmoss.Foundation
import Quillmoss.Window
import QtQuick

// The shortcut store's toast as a pill of ink with its symbol (the command key when it confirms
// a shortcut, another when it tells why a link did not open): it grows in
// from its bottom centre, changes its text in place when a newer toast replaces it, and
// shrinks away when the store hides it. The host anchors it by its bottom centre.
//   shortcuts   the ShortcutCenter
Item {
    id: host

    property ShortcutCenter shortcuts: null
    readonly property bool shows: shortcuts !== null && shortcuts.showsToast
    // The last message and its symbol stay on the pill while it leaves.
    property string message
    property string symbol: "command"

    implicitWidth: pill.width
    implicitHeight: pill.height

    function follow() {
        message = shortcuts.toastMessage;
        symbol = shortcuts.toastSymbol;
    }

    onShowsChanged: if (shows) follow()
    Component.onCompleted: if (shows) follow()
    Connections {
        target: host.shortcuts

        function onToastMessageChanged() {
            if (host.shortcuts.showsToast)
                host.follow();
        }
    }

    Rectangle {
        id: pill

        objectName: "toastPill"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        width: content.implicitWidth + 28
        height: content.implicitHeight + 18
        radius: height / 2
        color: AppPalette.ink
        transformOrigin: Item.Bottom
        opacity: 0
        scale: 0.96
        visible: opacity > 0

        Accessible.role: Accessible.StaticText
        Accessible.name: host.message

        Row {
            id: content

            anchors.centerIn: parent
            spacing: Metrics.spacingSmall

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                name: host.symbol
                size: 11
                weight: "semibold"
                color: AppPalette.canvas
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: host.message
                color: AppPalette.canvas
                font: Typography.font(Typography.ArchivoMedium, Metrics.textSmall)
            }
        }

        states: State {
            name: "shown"
            when: host.shows

            PropertyChanges {
                target: pill
                opacity: 1
                scale: 1
            }
        }
        transitions: [
            Transition {
                to: "shown"

                SequentialAnimation {
                    PropertyAction {
                        target: pill
                        property: "scale"
                        value: 0.88
                    }
                    NumberAnimation {
                        properties: "opacity,scale"
                        duration: Motion.reduceMotion ? 0 : Motion.springMilliseconds(0.28)
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: Motion.spring(0.28)
                    }
                }
            },
            Transition {
                from: "shown"

                NumberAnimation {
                    properties: "opacity,scale"
                    duration: Motion.reduceMotion ? 0 : Motion.springMilliseconds(0.28)
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Motion.spring(0.28)
                }
            }
        ]
    }
}
