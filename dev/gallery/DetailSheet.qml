// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import Quillmoss.Detail
import QtQuick

// The detail sheet in the gallery over a record of the sample Mac, on the window's dimmed ground.
Rectangle {
    id: sheet

    required property QtObject presenter

    width: view.width + 80
    height: view.height + 80
    color: Palette.controlStrong

    AppDetailView {
        id: view

        x: 40
        y: 40
        presenter: sheet.presenter
    }
}
