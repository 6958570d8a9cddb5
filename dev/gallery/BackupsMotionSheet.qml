import Quillmoss.Foundation
import Quillmoss.Backups
import QtQuick

// The Backups page going into selection and selecting every group, drawn as a strip of frames
// (the inspector calls turn()): the tabs and the search fade out, the selection bar comes in
// from the trailing edge, the count rolls, the bulk controls rise on the selection's spring and
// Notekeeper's open detail closes. Only the header row and the first groups are in the frame.
StripSheet {
    id: sheet

    required property QtObject page
    // The searched visit the other Backups sheets show; not drawn here.
    property QtObject searched: null
    // The kept icons' pictures decode after the rows are made.
    property bool ready: false
    // The group open before the turn, opened again when the strip starts over.
    property string openBefore

    onTurnedChanged: {
        if (turned) {
            openBefore = page.openID;
            page.toggleSelecting();
            page.toggleSelectAll();
        } else if (page.selecting) {
            page.toggleSelecting();
            if (openBefore !== "")
                page.rowTapped(openBefore);
        }
    }

    width: 1000
    height: 330
    clip: true

    Timer {
        interval: 500
        running: true
        onTriggered: sheet.ready = true
    }

    BackupsPage {
        x: 24
        // Above the sheet's top edge: the headline, which does not move.
        y: -120
        width: parent.width - 48
        presenter: sheet.page
    }
}
