import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// The app's push button in one of eight looks (`kind`, a raw value of QMButtonKind): the title
// with an optional symbol before it (`leadingIcon`), a picture (`leadingImage`) and a symbol
// after it (`icon.name`), an optional progress bar inside, a minimum width and a title size.
// Optional numbers are undefined when not given. Disable it with `enabled`.
T.AbstractButton {
    id: button

    property string title
    property string kind: "primary"
    property string leadingIcon
    property url leadingImage
    property var progress
    property var minWidth
    property var fontSize
    // Whether the title may shrink to 70 % of its size to fit before it is cut short. A view
    // whose buttons must keep their titles at full size sets it false on them.
    property bool mayShrink: true
    // Follows the pointer; a preview may set it.
    property bool hovering: hovered

    readonly property var naturalWidths: {
        const widths = [];
        if (leadingIcon !== "")
            widths.push(11);
        if (String(leadingImage) !== "")
            widths.push(18);
        widths.push(Math.ceil(titleMetrics.advanceWidth));
        if (icon.name !== "")
            widths.push(11);
        return widths;
    }
    readonly property real naturalContentWidth: naturalWidths.reduce((sum, width) => sum + width, 0)
                                                + spacing * (naturalWidths.length - 1)

    text: title
    spacing: Metrics.spacingSmall
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitWidth: Math.max(naturalContentWidth, look.contentMinimumWidth) + 2 * look.paddingHorizontal
    implicitHeight: Math.max(titleText.implicitHeight, String(leadingImage) !== "" ? 18 : 0) + 2 * look.paddingVertical

    ButtonLook {
        id: look

        kind: button.kind
        enabled: button.enabled
        hovering: button.hovering
        fontSize: button.fontSize
        minWidth: button.minWidth
        progress: button.progress
    }

    TextMetrics {
        id: titleMetrics

        font: titleText.font
        text: button.title
    }

    FlatButtonStyle {
        anchors.fill: parent
        pressed: button.pressed

        GlassFace {
            anchors.fill: parent
            active: look.glass
            tint: look.glassTint

            Rectangle {
                anchors.fill: parent
                radius: look.radius
                color: look.fillColor
            }

            // The bar: cut straight at its end, rounded by the button's own corners.
            Item {
                id: bar

                property real shown: look.progressFraction

                width: parent.width * shown
                height: parent.height
                clip: true
                visible: look.hasProgress && shown > 0

                Behavior on shown {
                    enabled: !Motion.reduceMotion

                    NumberAnimation {
                        duration: Motion.springMilliseconds(0.4)
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: Motion.spring(0.4)
                    }
                }

                Rectangle {
                    width: button.width
                    height: button.height
                    radius: look.radius
                    color: look.progressColor
                }
            }

            Row {
                id: content

                anchors.centerIn: parent
                spacing: button.spacing

                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: name !== ""
                    name: button.leadingIcon
                    size: 11
                    weight: "semibold"
                    color: look.labelColor
                }
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: String(button.leadingImage) !== ""
                    width: 18
                    height: 18
                    source: button.leadingImage
                    sourceSize.width: 36
                    sourceSize.height: 36
                    smooth: true
                }
                Item {
                    id: titleBox

                    property string shownTitle: button.title
                    property string previousTitle
                    property bool ready: false

                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(Math.ceil(titleMetrics.advanceWidth),
                                    Math.max(0, button.width - 2 * look.paddingHorizontal - button.naturalContentWidth
                                             + Math.ceil(titleMetrics.advanceWidth)))
                    height: titleText.implicitHeight

                    Text {
                        id: titleText

                        anchors.fill: parent
                        text: button.title
                        font: Typography.font(Typography.ArchivoMedium, look.titleSize)
                        color: look.labelColor
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.NoWrap
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        fontSizeMode: button.mayShrink ? Text.HorizontalFit : Text.FixedSize
                        minimumPixelSize: Math.max(1, Math.ceil(look.titleSize * look.titleShrinkScale))
                        minimumPointSize: Math.max(1, font.pointSize * look.titleShrinkScale)
                    }
                    // A new title cross-fades with the one it replaces.
                    Text {
                        id: leavingText

                        anchors.fill: parent
                        opacity: 0
                        font: titleText.font
                        color: titleText.color
                        horizontalAlignment: titleText.horizontalAlignment
                        verticalAlignment: titleText.verticalAlignment
                        wrapMode: Text.NoWrap
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        fontSizeMode: titleText.fontSizeMode
                        minimumPixelSize: titleText.minimumPixelSize
                        minimumPointSize: titleText.minimumPointSize
                    }
                    ParallelAnimation {
                        id: crossFade

                        NumberAnimation {
                            target: leavingText
                            property: "opacity"
                            from: 1
                            to: 0
                            duration: Motion.milliseconds(Motion.crossFadeSeconds)
                        }
                        NumberAnimation {
                            target: titleText
                            property: "opacity"
                            from: 0
                            to: 1
                            duration: Motion.milliseconds(Motion.crossFadeSeconds)
                        }
                    }

                    Component.onCompleted: {
                        titleBox.previousTitle = titleBox.shownTitle;
                        titleBox.ready = true;
                    }
                    onShownTitleChanged: {
                        if (!titleBox.ready)
                            return;
                        crossFade.stop();
                        leavingText.text = titleBox.previousTitle;
                        titleBox.previousTitle = titleBox.shownTitle;
                        if (Motion.reduceMotion) {
                            leavingText.opacity = 0;
                            titleText.opacity = 1;
                        } else {
                            crossFade.start();
                        }
                    }
                }
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: name !== ""
                    name: button.icon.name
                    size: 11
                    weight: "semibold"
                    color: look.labelColor
                    opacity: 0.85
                }
            }

            // Half a point out, so the 1-point outline is centred on the edge.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -0.5
                radius: look.radius + 0.5
                color: "transparent"
                border.width: 1
                border.color: look.outlineColor
                visible: look.outlineColor.a > 0
            }
        }

        FocusRing {
            focused: button.visualFocus
            inset: -3
            radius: look.radius
        }
    }
}
