import QtQuick

// The layer of a sheet, an alert or a question: it dims what lies below and takes every press,
// hover and scroll, so only what it holds can be reached. The owner places it (over the whole
// window or the view) and says when it shows; what it holds lies over the dimming.
Item {
    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.18
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel => wheel.accepted = true
    }
}
