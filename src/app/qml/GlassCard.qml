import Quillmoss.Foundation
import QtQuick

// The shared glass under a card of the What's New sheet, in a rounded rectangle of `radius`:
// no tint, so only the material shows, and never reacting to the pointer.
QMGlass {
    tint: "transparent"
    fallbackTintOpacity: 1
    interactive: false
}
