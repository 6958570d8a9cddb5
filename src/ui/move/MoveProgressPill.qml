import Quillmoss.Move
import QtQuick

// The capsule of an import whose sheet is hidden: a spinner while it runs, a mark once it has
// ended (red when an app failed), and how far it is; a click brings the sheet back.
//   presenter   the MoveProgressPillPresenter
Item {
    id: slot

    required property MoveProgressPillPresenter presenter

    implicitWidth: capsule.implicitWidth
    implicitHeight: capsule.implicitHeight
    onPresenterChanged: capsule.load()

    // The window hands the presenter over once it has started; every binding of the capsule
    // reads it, so the capsule is made then.
    Loader {
        id: capsule

        function load() {
            if (slot.presenter !== null && status === Loader.Null)
                setSource("MoveProgressCapsule.qml", {"presenter": slot.presenter});
        }

        anchors.fill: parent
        Component.onCompleted: load()
    }
}
