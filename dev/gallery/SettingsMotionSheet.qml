import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// The Settings window's General tab as its first section closes, drawn as a strip of frames
// (the inspector calls turn(), which clicks the section's header): the section springs shut and
// the ones below move up. Only the top of the window is in the frame.
StripSheet {
    id: sheet

    required property var views
    readonly property QtObject presenter: views[0].presenter
    property string toggled

    // The section block of `id`, found as the window draws it.
    function sectionItem(item, id) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i];
            if (child.sectionId === id && typeof child.toggle === "function")
                return child;
            const found = sectionItem(child, id);
            if (found !== null)
                return found;
        }
        return null;
    }

    // As a click on its header: only that springs.
    onTurnedChanged: {
        if (turned) {
            const shown = presenter.sectionInfo;
            toggled = presenter.sectionIds.find(id => shown[id] !== undefined && !shown[id].collapsed) || "";
        }
        const section = toggled !== "" ? sectionItem(settingsView, toggled) : null;
        if (section !== null)
            section.toggle();
    }

    width: settingsView.implicitWidth > 0 ? settingsView.implicitWidth + 48 : 760
    height: 620
    clip: true

    SettingsView {
        id: settingsView

        x: 24
        y: 24
        presenter: sheet.presenter
        content: sheet.views[0].content
        shortcuts: sheet.views[0].shortcuts
    }
}
