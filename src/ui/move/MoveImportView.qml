import Quillmoss.Move
import QtQuick

// The sheet that sets this Mac up from a move file: the title bar, the scrolling column of the
// headline, the run's progress, the three groups of apps, the tools and settings card and what
// is already here, and the footer's note and button (Return presses it). Everything shown is the
// presenter's; this lays it out and reports clicks.
//   presenter   the MoveImportPresenter of the file under review
Item {
    id: view

    required property MoveImportPresenter presenter

    implicitWidth: 620
    implicitHeight: body.implicitHeight
    clip: true

    onPresenterChanged: body.load()

    // The window hands the presenter over once it has started; every binding of the sheet reads
    // it, so the sheet is made then.
    Loader {
        id: body

        function load() {
            if (view.presenter !== null && status === Loader.Null)
                setSource("MoveImportSheet.qml", {"presenter": view.presenter});
        }

        anchors.fill: parent
        Component.onCompleted: load()
    }
}
