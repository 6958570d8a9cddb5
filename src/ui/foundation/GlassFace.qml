import Quillmoss.Foundation
import QtQuick

// The glass face of a push button: glass in the button's rounded rectangle, its tint at 0.92
// where there is no glass effect. `active` false leaves the content alone.
QMGlass {
    radius: Metrics.radiusField
    fallbackTintOpacity: 0.92
    interactive: true
    active: false
}
