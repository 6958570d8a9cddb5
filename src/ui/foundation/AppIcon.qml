import Quillmoss.Foundation
import QtQuick

// The icon of the application bundle at `path`, `size` points square: drawn at once when the
// app icons hold it, else a neutral rounded square until it has been rendered.
Item {
    id: icon

    property string path
    property real size: 24
    readonly property bool loaded: presenter.loaded

    implicitWidth: size
    implicitHeight: size

    AppIconPresenter {
        id: presenter

        path: icon.path
        size: icon.size
    }

    Rectangle {
        anchors.fill: parent
        radius: Metrics.radiusChip
        color: AppPalette.control
        visible: !presenter.loaded
    }
    Image {
        anchors.fill: parent
        source: presenter.source
        visible: presenter.loaded
        fillMode: Image.Stretch
        smooth: true
    }
}
