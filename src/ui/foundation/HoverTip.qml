import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// The hover tip of the control it is put in (it fills its parent, whose whole rectangle is the
// hover area): once the pointer has rested there 0.35 s, a popup under the control with its
// arrow on top shows `text` as plain text, at its ideal size or wrapped to `tipWidth`; leaving
// hides it at once, and Escape or a click elsewhere closes it. A disabled tip never shows.
Item {
    id: tip

    property string text
    property font font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
    // 0: one line per line break of the text, never wrapped.
    property real tipWidth: 0
    property real horizontalPadding: 10
    property real verticalPadding: 6
    // A preview may show the tip open.
    property bool pinned: false
    // Any wait that ends while the pointer is there shows the tip, not only the last entry's.
    property bool everyWaitOpens: false
    property color ground: AppPalette.surface
    readonly property bool hovering: presenter.hovering
    readonly property bool showing: presenter.showing || pinned
    readonly property alias popup: popup

    anchors.fill: parent

    // The control's click opens or closes the tip at once (it calls toggle()); a press on the
    // control is then its own, not one outside the tip.
    property bool clickToggles: false

    function toggle() {
        presenter.toggle();
    }

    HoverTipPresenter {
        id: presenter

        hovering: hover.hovered && tip.enabled
        everyWaitOpens: tip.everyWaitOpens
    }
    HoverHandler {
        id: hover

        enabled: tip.enabled
    }

    T.Popup {
        id: popup

        readonly property real arrow: 6
        // A popup opens in the window of its parent, so it waits for one.
        readonly property bool wanted: tip.showing && !!tip.Window.window

        parent: tip
        x: Math.round((tip.width - width) / 2)
        y: tip.height + 2
        topPadding: arrow + tip.verticalPadding
        bottomPadding: tip.verticalPadding
        leftPadding: tip.horizontalPadding
        rightPadding: tip.horizontalPadding
        implicitWidth: (tip.tipWidth > 0 ? tip.tipWidth : implicitContentWidth) + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        // Kept inside the window, moved rather than squeezed near its edges.
        margins: 4
        closePolicy: T.Popup.CloseOnEscape
                     | (tip.clickToggles ? T.Popup.CloseOnPressOutsideParent : T.Popup.CloseOnPressOutside)
        focus: false

        // Opened a moment later: the popup learns of a window its control came into after the
        // control does. Closing is at once.
        function openIfWanted() {
            if (popup.wanted)
                popup.open();
        }

        onWantedChanged: {
            if (popup.wanted)
                Qt.callLater(popup.openIfWanted); // qmllint disable type
            else
                popup.close();
        }
        onClosed: presenter.dismiss()

        // Where the control's middle is over the background: the popup may have been moved to stay
        // inside the window, and the arrow still points at the control.
        readonly property real arrowTarget: {
            popup.opened;
            popup.x;
            popup.width;
            return popup.background !== null ? popup.background.mapFromItem(tip, tip.width / 2, 0).x : 0;
        }

        contentItem: Text {
            text: tip.text
            textFormat: Text.PlainText
            font: tip.font
            color: AppPalette.ink
            wrapMode: tip.tipWidth > 0 ? Text.Wrap : Text.NoWrap
        }

        background: Item {
            Rectangle {
                y: popup.arrow
                width: parent.width
                height: parent.height - popup.arrow
                radius: Metrics.radiusTip
                color: tip.ground
                border.width: 1
                border.color: AppPalette.border
            }
            // The arrow: the upper half of a turned square, one point into the box so that it
            // covers the box's edge where they meet.
            Item {
                x: Math.round(Math.max(8, Math.min(parent.width - 8 - width, popup.arrowTarget - width / 2)))
                width: popup.arrow * 2 + 2
                height: popup.arrow + 1
                clip: true

                Rectangle {
                    x: (parent.width - width) / 2
                    y: popup.arrow - height / 2 + 1
                    width: popup.arrow * Math.SQRT2
                    height: width
                    rotation: 45
                    color: tip.ground
                    border.width: 1
                    border.color: AppPalette.border
                }
            }
        }
    }
}
