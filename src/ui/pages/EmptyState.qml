import Quillmoss.Foundation
import QtQuick

// What a page shows when it has nothing to list: the illustration with the mark of `glyph`, the
// `title`, the `body` (at most 400 points wide, wrapped) and, when `actionTitle` is given, a
// button that is `activated`. On appearing the texts fade in rising 6 points and the button fades
// in, over 0.35 s or at once under Reduce Motion; the illustration fans out either way. `tick` is
// where the "clear" check mark starts: 0 draws it in, 1 shows it whole.
Item {
    id: empty

    property string title
    property string body
    property string glyph: "clear"
    property string actionTitle
    property real tick: 1
    // Set once on appearing; a new empty state starts again from false.
    property bool shown: false

    signal activated

    function appear() {
        if (empty.shown || !empty.visible)
            return;
        // A frame later, so that the change animates from the state first drawn.
        Qt.callLater(() => empty.shown = true); // qmllint disable type
    }

    // From the natural widths, so that the texts can wrap at the width the state is given.
    implicitWidth: Math.max(art.implicitWidth, title.implicitWidth, Math.min(body.implicitWidth, 400),
                            actionSlot.implicitWidth) + column.leftPadding + column.rightPadding
    implicitHeight: column.implicitHeight
    Component.onCompleted: empty.appear()
    onVisibleChanged: empty.appear()

    Column {
        id: column

        readonly property real available: Math.max(0, empty.width - leftPadding - rightPadding)

        anchors.horizontalCenter: parent.horizontalCenter
        topPadding: 24
        bottomPadding: 24
        leftPadding: 12
        rightPadding: 12
        spacing: Metrics.spacingLarge

        EmptyArt {
            id: art

            anchors.horizontalCenter: parent.horizontalCenter
            shown: empty.shown
            glyph: empty.glyph
            tick: empty.tick
        }
        Column {
            id: texts

            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Metrics.spacingSmall
            opacity: empty.shown ? 1 : 0
            transform: Translate {
                y: empty.shown ? 0 : 6

                EmptyStateEntrance on y {}
            }

            EmptyStateEntrance on opacity {}

            Text {
                id: title

                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, column.available)
                text: empty.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: Typography.font(Typography.ArchivoMedium, Metrics.titleMedium, Font.Normal, -0.3)
                color: AppPalette.ink
            }
            Text {
                id: body

                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, 400, column.available)
                text: empty.body
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                lineHeightMode: Text.FixedHeight
                lineHeight: fontInfo.lineSpacing + 3
                font: Typography.font(Typography.ArchivoRegular, 14.5)
                color: AppPalette.inkSecondary

                FontMetrics {
                    id: fontInfo

                    font: body.font
                }
            }
        }
        // No title, no button: the texts end the state.
        ReadyLoader {
            id: actionSlot

            anchors.horizontalCenter: parent.horizontalCenter
            visible: item !== null
            ready: true
            view: empty.actionTitle !== "" ? Qt.resolvedUrl("EmptyStateAction.qml") : ""
            properties: ({"state": empty})
        }
    }
}
