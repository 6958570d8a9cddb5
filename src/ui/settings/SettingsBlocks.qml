import Quillmoss.Settings
import QtQuick

// The blocks of the Settings list, one for each section the window shows, each eased in and out
// of a search and holding what SettingsContents gives it while it is there.
//   presenter   the SettingsWindowPresenter
//   contents    the SettingsContents of the blocks' views
Column {
    id: blocks

    property SettingsWindowPresenter presenter: null
    property SettingsContents contents: null
    readonly property alias sections: sections

    Repeater {
        id: sections

        model: blocks.presenter !== null ? blocks.presenter.sectionIds : []

        SettingsSection {
            id: section

            required property string modelData
            // The block stands in the list, which holds what it reads.
            readonly property SettingsBlocks list: parent as SettingsBlocks
            readonly property SettingsWindowPresenter presenter: list !== null ? list.presenter : null
            readonly property var info: presenter !== null ? presenter.sectionInfo[modelData] : undefined
            // What it showed last, kept while it fades out.
            property var shown: info

            onInfoChanged: if (info !== undefined) shown = info
            width: parent.width
            height: implicitHeight * presence.value
            opacity: presence.value
            visible: presence.value > 0
            clip: presence.value < 1
            sectionId: modelData
            title: shown !== undefined ? shown.title : ""
            subtitle: shown !== undefined ? shown.subtitle : ""
            collapsed: shown !== undefined && shown.collapsed
            isLast: shown === undefined || shown.isLast
            content: visible && list !== null && list.contents !== null ? list.contents.forSection(modelData) : null
            onToggled: presenter.toggleSection(modelData)

            ListPresence {
                id: presence

                present: section.info !== undefined
                animated: section.presenter !== null && section.presenter.animatesSections
            }
        }
    }
}
