import Quillmoss.Foundation
import Quillmoss.App
import QtQuick

// The What's New sheet of the gallery at its full height, its preview drawn from the sample
// Mac's apps after one scan: on the left as it opens, on the right scrolled to its end.
Rectangle {
    id: sheet

    required property QtObject presenter
    // The preview's icons are rendered after the sheet is made; the picture waits for them.
    property bool ready: false
    readonly property bool dark: Appearance.dark

    width: opening.implicitWidth * 2 + 20
    height: opening.implicitHeight
    color: AppPalette.canvas
    onDarkChanged: {
        ready = false;
        settle.restart();
    }

    function findScroller(item) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i];
            if (child.objectName === "whatsNewScroller")
                return child;
            const found = findScroller(child);
            if (found)
                return found;
        }
        return null;
    }

    Timer {
        id: settle

        interval: 500
        running: true
        onTriggered: {
            const scroller = sheet.findScroller(end);
            scroller.contentY = scroller.contentHeight - scroller.height;
            sheet.ready = true;
        }
    }

    WhatsNewView {
        id: opening

        width: implicitWidth
        height: implicitHeight
        presenter: sheet.presenter
    }
    WhatsNewView {
        id: end

        x: opening.width + 20
        width: implicitWidth
        height: implicitHeight
        presenter: sheet.presenter
    }
}
