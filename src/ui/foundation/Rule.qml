import Quillmoss.Foundation
import QtQuick

// The hairline separator: as wide as its container, exactly `weight` high, centred.
Item {
    id: rule

    property real weight: 1

    width: parent ? parent.width : 0
    implicitHeight: weight

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: rule.width
        height: rule.weight
        color: AppPalette.hairline
    }
}
