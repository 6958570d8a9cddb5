import Quillmoss.Settings
import QtQml.Models
import QtQuick
import QtQuick.Controls as Controls

// The support form's menu of topics, the chosen one ticked; picking one chooses it.
//   presenter   the form's SupportFeedbackPresenter; without one the menu is empty
Controls.Menu {
    id: topicMenu

    property SupportFeedbackPresenter presenter: null

    Instantiator {
        model: topicMenu.presenter !== null ? topicMenu.presenter.topics : null

        delegate: Controls.MenuItem {
            required property optionRow row
            // The entry asks the menu it is in, once it is in it.
            readonly property SupportFeedbackPresenter presenter: (menu as SupportTopicMenu)?.presenter ?? null

            text: row.title
            checkable: true
            checked: presenter !== null && presenter.topic === row.value
            onTriggered: {
                if (presenter !== null)
                    presenter.topic = row.value;
            }
        }
        onObjectAdded: (index, object) => topicMenu.insertItem(index, object)
        onObjectRemoved: (index, object) => topicMenu.removeItem(object)
    }
}
