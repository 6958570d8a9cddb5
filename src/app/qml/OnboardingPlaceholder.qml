import Quillmoss.Foundation
import QtQuick

// Stands where the first-run flow will be; finishing it already works.
Item {
    id: root

    signal finished

    Column {
        anchors.centerIn: parent
        spacing: 16

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "OnboardingView"
            color: Palette.ink
            font: Typography.font(Typography.SystemMonospaced, 15, Font.Medium, 0)
        }

        QMButton {
            anchors.horizontalCenter: parent.horizontalCenter
            title: qsTr("Get Started")
            onClicked: root.finished()
        }
    }
}
