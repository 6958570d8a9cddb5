import Quillmoss.Foundation
import QtQuick

// A symbol by name, in one colour, at a point size and weight (regular, medium, semibold, bold,
// heavy): a square of its size, drawn at the screen's pixels.
Image {
    id: symbol

    property string name
    property real size: 13
    property string weight: "regular"
    property color color: AppPalette.ink

    width: size
    height: size
    sourceSize.width: Math.ceil(size)
    sourceSize.height: Math.ceil(size)
    smooth: true
    source: name === "" ? "" : "image://symbol/" + name + "?size=" + size + "&weight=" + weight + "&color="
                              + encodeURIComponent(color)
}
