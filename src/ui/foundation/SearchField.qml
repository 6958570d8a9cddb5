// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// The search box above the app lists: a magnifying glass, the query in the monospaced system
// face and, while there is a query, a button that clears it without taking the focus. Escape
// clears a query and goes no further; on an empty field it goes on to the window's Escape
// action. The host owns the query (`text`) and focuses the field with forceActiveFocus(); an
// accent outline shows while it has the focus. The field fills the width it is given.
FocusScope {
    id: field

    property string prompt
    property alias text: input.text
    readonly property bool focused: input.activeFocus
    property real focusLine: focused ? 1 : 0
    readonly property alias input: input
    readonly property alias clearButton: clearButton

    implicitWidth: 240
    implicitHeight: Math.max(input.implicitHeight, glass.height) + 20

    // Off under Reduce Motion: an animation of no length would still land a frame late.
    Behavior on focusLine {
        enabled: !Motion.reduceMotion

        NumberAnimation {
            duration: Motion.milliseconds(0.15)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeOut
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Qt.rgba(Palette.control.r, Palette.control.g, Palette.control.b, Palette.control.a * 0.6)
    }

    SymbolImage {
        id: glass

        x: 14
        anchors.verticalCenter: parent.verticalCenter
        name: "magnifyingglass"
        size: 13
        weight: "medium"
        color: Palette.inkSecondary
    }

    T.TextField {
        id: input

        x: glass.x + glass.width + 12
        width: (clearButton.visible ? clearButton.x - 12 : field.width - 14) - x
        anchors.verticalCenter: parent.verticalCenter
        focus: true
        padding: 0
        font: Typography.font(Typography.SystemMonospaced, 13)
        color: Palette.ink
        placeholderTextColor: Palette.inkFaint
        selectByMouse: true
        verticalAlignment: TextInput.AlignVCenter
        implicitHeight: Math.max(contentHeight, promptText.implicitHeight)
        Accessible.name: field.prompt

        // A window shortcut sees Escape before the field unless the field claims it here:
        // only a query to clear is worth keeping it from the window.
        Keys.onShortcutOverride: event => {
            event.accepted = event.key === Qt.Key_Escape && input.text.length > 0;
        }
        Keys.onEscapePressed: event => {
            if (input.text.length > 0) {
                input.text = "";
                event.accepted = true;
            } else {
                event.accepted = false;
            }
        }

        Text {
            id: promptText

            width: parent.width
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: field.prompt
            font: input.font
            color: input.placeholderTextColor
            elide: Text.ElideRight
            visible: input.length === 0 && input.preeditText === ""
        }
    }

    T.AbstractButton {
        id: clearButton

        x: field.width - 14 - width
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 13
        implicitHeight: 13
        visible: input.length > 0
        hoverEnabled: true
        // A click clears the query and leaves the focus where it is.
        focusPolicy: Qt.NoFocus
        Accessible.role: Accessible.Button
        Accessible.name: qsTranslate("Quillmoss", "Clear search")
        onClicked: input.text = ""

        TextLinkButtonStyle {
            id: clearStyle

            anchors.fill: parent
            pressed: clearButton.pressed
            hovering: clearButton.hovered
            focused: clearButton.visualFocus
            rest: Palette.inkSecondary
            hover: Palette.ink
            ringRadius: 7

            SymbolImage {
                anchors.centerIn: parent
                name: "xmark.circle.fill"
                size: 13
                color: clearStyle.color
            }
        }
    }

    // Half a point out, so each 1-point line is centred on the edge.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -0.5
        radius: 10.5
        color: "transparent"
        border.width: 1
        border.color: Palette.hairline
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -field.focusLine / 2
        radius: 10 + field.focusLine / 2
        color: "transparent"
        border.width: field.focusLine
        border.color: Palette.accent
        visible: field.focusLine > 0
    }
}
