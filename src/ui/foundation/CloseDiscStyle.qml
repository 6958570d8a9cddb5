import Quillmoss.Foundation
import QtQuick

// The disc of the close button: untinted glass in a circle, with nothing of the pressed
// feedback of the app's own styles.
QMGlass {
    radius: Math.min(width, height) / 2
    fallbackTintOpacity: 1
    interactive: true
}
