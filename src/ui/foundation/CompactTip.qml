import Quillmoss.Foundation
import QtQuick

// The title of a sidebar item as its hover tip while the sidebar is collapsed; nothing while
// it is expanded. It fills the item it is put in.
HoverTip {
    id: compactTip

    property string title
    property bool compact: false

    text: title
    enabled: compact
}
