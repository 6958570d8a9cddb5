import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// "Permissions": App Management, then Notifications; each row its name with what it is for,
// then either the badge of a given permission or the button that goes to give it.
//   permissions   the PermissionRowsPresenter
Column {
    id: content

    property PermissionRowsPresenter permissions: null

    component PermissionRow: Item {
        id: row

        // The untranslated title, which picks the badge's word.
        property string key
        property string title
        property string detail
        property bool granted
        property string button

        signal pressed

        width: parent.width
        implicitHeight: Math.max(label.implicitHeight, granted ? badge.implicitHeight : action.implicitHeight)

        PermissionRowLabel {
            id: label

            anchors.verticalCenter: parent.verticalCenter
            title: row.title
            detail: row.detail
        }
        PermissionGrantedBadge {
            id: badge

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: row.granted
            title: row.key
        }
        QMButton {
            id: action

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: !row.granted
            title: row.button
            kind: "compact"
            onClicked: row.pressed()
        }
    }

    spacing: 12

    PermissionRow {
        objectName: "appManagementRow"
        key: "App Management"
        title: qsTranslate("Quillmoss", "App Management")
        detail: content.permissions !== null ? content.permissions.appManagementDetail : ""
        granted: content.permissions !== null && content.permissions.appManagementGranted
        button: content.permissions !== null ? content.permissions.appManagementButton : ""
        onPressed: content.permissions.pressAppManagement()
    }
    PermissionRow {
        objectName: "notificationsRow"
        key: "Notifications"
        title: qsTranslate("Quillmoss", "Notifications")
        detail: qsTranslate("Quillmoss", "Optional alerts for critical updates.")
        granted: content.permissions !== null && content.permissions.notificationsGranted
        button: content.permissions !== null ? content.permissions.notificationsButton : ""
        onPressed: content.permissions.pressNotifications()
    }
}
