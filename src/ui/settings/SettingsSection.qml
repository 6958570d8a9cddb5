import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick
import QtQuick.Templates as T

// One block of the Settings window: a header button with the title in small capitals, an (i)
// with the subtitle and a chevron that turns down while expanded; under it, only while
// expanded, the content (built only then), 12 below; a hairline under the block unless it is
// the last. A click on the header says `toggled`; the window decides what is collapsed, and the
// change it makes then opens or closes the content with a spring (at once under Reduce Motion).
// Every other change of `collapsed` shows at once.
//   content   what the block holds, as SettingsContents.forSection gives it: the file of its
//             view and the view's first properties; none for an empty block
Column {
    id: section

    property string sectionId
    property string title
    property string subtitle
    property bool collapsed: false
    property bool isLast: false
    property var content: null
    readonly property alias header: header
    readonly property alias body: body

    signal toggled()

    // Only while the header's press is being answered.
    property bool springing: false
    // How far the content is open, 0 to 1.
    property real openness: collapsed ? 0 : 1

    function toggle() {
        section.springing = !Motion.reduceMotion;
        section.toggled();
        section.springing = false;
    }

    // The view is made while the block is open, each time anew, with the first properties it had
    // when it was named.
    function load() {
        if (section.content !== null)
            body.setSource(section.content.view, section.content.properties);
        else
            body.source = "";
    }

    onContentChanged: load()
    Component.onCompleted: load()

    Behavior on openness {
        enabled: section.springing

        NumberAnimation {
            duration: Motion.springMilliseconds(0.22)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.spring(0.22)
        }
    }

    width: 580

    Column {
        x: 32
        width: section.width - 64
        topPadding: 20
        bottomPadding: 20
        spacing: 12

        T.AbstractButton {
            id: header

            width: parent.width
            implicitHeight: Math.max(caption.implicitHeight, tip.implicitHeight, 16)
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Heading
            Accessible.name: section.title
            Accessible.description: section.subtitle
            Accessible.onPressAction: section.toggle()
            // The heading's value; the button draws no text of its own.
            text: section.collapsed ? qsTranslate("Quillmoss", "Collapsed") : qsTranslate("Quillmoss", "Expanded")
            onClicked: section.toggle()

            FlatButtonStyle {
                anchors.fill: parent
                pressed: header.pressed

                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - chevron.width - 12
                    spacing: 8

                    SmallCapsLabel {
                        id: caption

                        width: Math.min(implicitWidth, parent.width - (tip.visible ? tip.width + 8 : 0))
                        anchors.verticalCenter: parent.verticalCenter
                        caption: section.title
                        color: AppPalette.inkSecondary
                    }
                    InfoTip {
                        id: tip

                        anchors.verticalCenter: parent.verticalCenter
                        visible: section.subtitle !== ""
                        text: section.subtitle
                    }
                }
                SymbolImage {
                    id: chevron

                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.right"
                    size: 10
                    weight: "semibold"
                    color: AppPalette.inkSecondary
                    rotation: section.collapsed ? 0 : 90
                    Accessible.ignored: true

                    // The chevron turns under Reduce Motion too, only at once.
                    Behavior on rotation {
                        enabled: !Motion.reduceMotion

                        NumberAnimation {
                            duration: Motion.springMilliseconds(0.22)
                            easing.type: Easing.BezierSpline
                            easing.bezierCurve: Motion.spring(0.22)
                        }
                    }
                }
            }
            FocusRing {
                focused: header.visualFocus
                inset: -4
                radius: Metrics.radiusRow
            }
        }
        Item {
            width: parent.width
            height: body.height * section.openness
            visible: body.active
            opacity: section.openness
            clip: section.openness < 1

            Loader {
                id: body

                width: parent.width
                // Kept while it closes, then let go.
                active: section.openness > 0 && section.content !== null
            }
        }
    }
    Rule {
        width: section.width
        visible: !section.isLast
    }
}
