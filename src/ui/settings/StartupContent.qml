import Quillmoss.Settings
import QtQuick

// "Startup": whether Quillmoss opens at login.
//   general   the GeneralSettingsPresenter
Toggle34 {
    id: startup

    property GeneralSettingsPresenter general: null

    objectName: "launchAtLogin"
    label: qsTranslate("Quillmoss", "Open Quillmoss at login")
    isOn: general !== null && general.model.launchAtLogin
    onToggled: value => startup.general.model.launchAtLogin = value
}
