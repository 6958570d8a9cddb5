import Quillmoss.Foundation
import Quillmoss.Move
import QtQuick

// The icon of one app of a move file, `size` points square: its installed bundle's own icon
// when `bundlePath` names one, else `image` (the icon the file carries), else a neutral rounded
// square. The import's presenter decides which, row by row.
//   bundlePath   the installed bundle, or empty
//   image        the file's decoded icon, or null; or
//   images, index  the presenter that decodes it (iconImage(index)) and the app's position
Item {
    id: icon

    property string bundlePath
    property var image: null
    property MoveImportPresenter images: null
    property int index: -1
    property real size: 24
    readonly property bool showsBundle: bundlePath !== ""
    readonly property bool showsImage: !showsBundle && (image !== null && image !== undefined
                                                        || images !== null && index >= 0 && hasIcon)
    // Whether the presenter has an icon for `index`.
    property bool hasIcon: true

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        objectName: "placeholder"
        anchors.fill: parent
        radius: Metrics.radiusMenu
        color: AppPalette.control
        visible: !icon.showsBundle && !icon.showsImage
    }
    MoveIconImage {
        objectName: "storedIcon"
        anchors.fill: parent
        visible: icon.showsImage
        source: icon.image
        images: icon.images
        index: icon.index
    }
    // Without a bundle the path is empty, and an icon of no path costs nothing.
    AppIcon {
        anchors.fill: parent
        visible: icon.showsBundle
        path: icon.bundlePath
        size: icon.size
    }
}
