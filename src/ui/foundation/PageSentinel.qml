import QtQuick

// The end of a list built a page at a time: a clear strip 1 point high that emits `reach` each
// time it comes into the viewport of `flickable` (the nearest Flickable around it unless one is
// given; without one, the window's). It goes by geometry alone, so scrolling to it, the list
// growing past it and the viewport growing over it all count, and it waits on no timer.
Item {
    id: sentinel

    signal reach

    property Flickable flickable: enclosingFlickable(parent)
    readonly property bool inView: {
        if (!visible || !Window.window)
            return false;
        if (!flickable) {
            const inWindow = mapToItem(null, 0, 0);
            return inWindow.y + height > 0 && inWindow.y < Window.height;
        }
        // Read for their change: the position within the content follows the content's size.
        void [flickable.contentY, flickable.height, flickable.contentHeight, y, height];
        const inContent = mapToItem(flickable.contentItem, 0, 0);
        return inContent.y + height > flickable.contentY && inContent.y < flickable.contentY + flickable.height;
    }

    function enclosingFlickable(item: Item): Flickable {
        for (let at = item; at; at = at.parent) {
            if (at instanceof Flickable)
                return at;
        }
        return null;
    }

    implicitHeight: 1
    width: parent ? parent.width : 0
    Accessible.ignored: true

    // Reached after the change is told: the list that grows in answer moves the sentinel,
    // which inView reads, so answering at once would re-enter the binding still being told.
    function reachIfInView() {
        if (inView)
            reach();
    }

    onInViewChanged: {
        if (inView)
            Qt.callLater(reachIfInView); // qmllint disable type
    }
    Component.onCompleted: {
        if (inView)
            Qt.callLater(reachIfInView); // qmllint disable type
    }
}
