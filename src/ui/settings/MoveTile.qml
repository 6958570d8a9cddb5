import Quillmoss.Foundation
import Quillmoss.Tools
import QtQuick
import QtQuick.Templates as T

// A large card that starts one half of a move: a symbol, the title and a wrapping description;
// while `busy`, a small spinner and a waiting text instead, and it takes no clicks. A click counts
// itself, bounces the symbol once (up with `goesUp`, else down; never under Reduce Motion), then
// says `activated`.
//   title, detail, symbol, goesUp, busy
//   activated()
T.AbstractButton {
    id: tile

    property string title
    property string detail
    property string symbol
    property bool goesUp: true
    property bool busy: false
    // Clicks since the tile was made; each one bounces the symbol.
    property int clicks: 0
    readonly property bool bouncing: bounce.running
    readonly property string shownDetail: busy ? qsTranslate("Quillmoss", "Gathering your apps and tools…") : detail

    signal activated

    enabled: !busy
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitWidth: 220
    implicitHeight: column.implicitHeight + 32
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: shownDetail
    Accessible.onPressAction: tile.clicked()

    onClicked: {
        clicks += 1;
        activated();
    }
    onClicksChanged: {
        if (Motion.reduceMotion)
            return;
        bounce.stop();
        bounce.start();
    }

    contentItem: Item {}
    background: tileFace

    FlatButtonStyle {
        id: tileFace

        pressed: tile.pressed

        Rectangle {
            anchors.fill: parent
            radius: Metrics.radiusField
            color: AppPalette.surface
            border.width: 1
            border.color: AppPalette.hairline

            // The hover fill fades in over the card's own, so a change of appearance shows at once.
            Rectangle {
                anchors.fill: parent
                anchors.margins: 1
                radius: Metrics.radiusButton
                color: AppPalette.control
                opacity: tile.hovered ? 1 : 0

                Behavior on opacity {
                    NumberAnimation {
                        duration: Motion.milliseconds(0.15)
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: Motion.easeOut
                    }
                }
            }
        }
        Column {
            id: column

            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8

            Item {
                width: parent.width
                height: 34

                SmallSpinner {
                    y: 30 - height
                    opacity: tile.busy ? 1 : 0
                    visible: opacity > 0

                    Behavior on opacity {
                        NumberAnimation {
                            duration: Motion.milliseconds(0.15)
                            easing.type: Easing.BezierSpline
                            easing.bezierCurve: Motion.easeOut
                        }
                    }
                }
                SymbolImage {
                    id: glyph

                    property real lift: 0

                    y: 30 - height + lift
                    name: tile.symbol
                    size: 22
                    color: AppPalette.ink
                    opacity: tile.busy ? 0 : 1
                    visible: opacity > 0

                    Behavior on opacity {
                        NumberAnimation {
                            duration: Motion.milliseconds(0.15)
                            easing.type: Easing.BezierSpline
                            easing.bezierCurve: Motion.easeOut
                        }
                    }
                }
                SequentialAnimation {
                    id: bounce

                    NumberAnimation {
                        target: glyph
                        property: "lift"
                        to: tile.goesUp ? -6 : 6
                        duration: Motion.milliseconds(0.12)
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: Motion.easeOut
                    }
                    NumberAnimation {
                        target: glyph
                        property: "lift"
                        to: 0
                        duration: Motion.springMilliseconds(0.3)
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: Motion.spring(0.3)
                    }
                }
            }
            Text {
                width: parent.width
                text: tile.title
                wrapMode: Text.Wrap
                color: AppPalette.ink
                font: Typography.font(Typography.ArchivoMedium, 15)
            }
            Text {
                width: parent.width
                text: tile.shownDetail
                wrapMode: Text.Wrap
                color: AppPalette.inkSecondary
                font: Typography.font(Typography.ArchivoRegular, 12)
            }
        }
        FocusRing {
            focused: tile.visualFocus
            inset: -3
            radius: Metrics.radiusField
        }
    }
}
